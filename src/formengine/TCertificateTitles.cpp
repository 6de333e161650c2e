#include "TCertificateTitles.h"

#include "XmlDocument.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The entry number a certificate path ends with: two digits, or one.
int entryNumber(const QString &path)
{
    const int n = int(path.size());
    if (n >= 2 && isAsciiDigit(path.at(n - 2)) && isAsciiDigit(path.at(n - 1)))
        return path.right(2).toInt();
    if (n >= 1 && isAsciiDigit(path.at(n - 1)))
        return path.at(n - 1).digitValue();
    return 0;
}

int indexIgnoringCase(const QStringList &list, const QString &text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void TCertificateTitles::addPredefined(const QString &title)
{
    m_predefined.append(title);
    m_count = int(m_predefined.size());
}

QString TCertificateTitles::find(const XmlElement &docInfo, const QString &path)
{
    if (docInfo.isNull())
        return QString();
    const int n = entryNumber(path);
    const QList<XmlElement> children = docInfo.children();
    for (int i = 1; i < children.size(); i += 2) {
        const QString title = children.at(i).text();
        const int predefined = indexIgnoringCase(m_predefined, title);
        if (predefined >= 0) {
            if (predefined + 1 == n)
                return title;
            continue;
        }
        if (m_count < n && indexIgnoringCase(m_assigned, title) < 0) {
            m_assigned.append(title);
            ++m_count;
            return title;
        }
    }
    return QString();
}

bool TCertificateTitles::operator==(const TCertificateTitles &other) const
{
    return m_predefined == other.m_predefined && m_assigned == other.m_assigned && m_count == other.m_count;
}
