#pragma once
#include <QString>

class QWidget;
class TViewHost;
class XmlElement;
struct TViewStruct;

// Builds the view of a template into a document window's content panel. The
// view's handlers report to host (none: a view that marks nothing). Throws
// KelvoError with the parser's or the conversion's text.
void LoadView(const QString &templatePath, QWidget *panel, TViewHost *host = nullptr);

// Fills one record from one control element of a template and updates the
// certificate title state. Throws KelvoError on a missing or non-integer
// number attribute, or on a list control with "items" that lies on no page.
void ReadViewStruct(const XmlElement &element, TViewStruct &record);
