/*
 * Walks down from a root element one child name at a time, either stopping at the first gap
 * (reading) or filling it (writing). The text functions build on these two walks and refuse an
 * element with children before touching its text.
 */
#include "ElementPath.h"

#include "KelvoError.h"

namespace ElementPath {

QStringList SplitPath(const QString &path)
{
    if (path.isEmpty())
        return QStringList();
    return path.split(QLatin1Char('_'), Qt::KeepEmptyParts);
}

XmlElement FindNode(const XmlElement &root, const QStringList &steps)
{
    XmlElement current = root;
    // Starts at 1 because step 0 stands for the root: "a_b_c" looks up b, then c, while one step
    // or none returns the root itself.
    for (qsizetype i = 1; i < steps.size() && !current.isNull(); ++i)
        current = current.firstChild(steps.at(i));
    return current;
}

QString GetNodeText(const XmlElement &root, const QStringList &steps)
{
    XmlElement node = FindNode(root, steps);
    if (node.isNull())
        return QString();
    if (node.hasChildElements())
        throw KelvoError(QStringLiteral("元素“%1”含有下级元素，不是文本，无法读取。").arg(steps.join(QLatin1Char('_'))));
    return node.text();
}

XmlElement MakeNode(const XmlElement &root, const QStringList &steps)
{
    XmlElement current = root;
    for (qsizetype i = 1; i < steps.size(); ++i) {
        XmlElement next = current.firstChild(steps.at(i));
        current = next.isNull() ? current.appendChild(steps.at(i)) : next;
    }
    return current;
}

void SetNodeText(const XmlElement &root, const QStringList &steps, const QString &value)
{
    XmlElement node = MakeNode(root, steps);
    if (node.hasChildElements())
        throw KelvoError(QStringLiteral("元素“%1”含有下级元素，无法写入文本。").arg(steps.join(QLatin1Char('_'))));
    node.setText(value);
}

} // namespace ElementPath
