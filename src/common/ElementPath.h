#pragma once
#include "XmlDocument.h"
#include <QStringList>

// Element paths: element names joined by "_", the first step standing for the
// document element and never compared. Linked by Kelvo and KelvoPrt alike.
namespace ElementPath {

// Cuts at every "_", empty pieces included; an empty path gives no steps.
QStringList SplitPath(const QString &path);
// The element reached for reading; a missing step gives a null element
// (reading never fails for a missing name and never changes the document).
XmlElement FindNode(const XmlElement &root, const QStringList &steps);
// Text of the element reached; empty when missing. Throws KelvoError when the
// element reached holds child elements.
QString GetNodeText(const XmlElement &root, const QStringList &steps);
// The element reached for writing, appending what is missing.
// Throws KelvoError on a step that is not a valid element name.
XmlElement MakeNode(const XmlElement &root, const QStringList &steps);
// Throws KelvoError when the element reached holds child elements.
void SetNodeText(const XmlElement &root, const QStringList &steps, const QString &value);

} // namespace ElementPath
