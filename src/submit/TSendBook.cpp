/*
 * Turns the keys of send.ini into address lists, request parts and settings with defaults. Each
 * getter asks m_ini when it is called and keeps no result of its own.
 */
#include "TSendBook.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString Web = QStringLiteral("web");
}

TSendBook::TSendBook(const QString &binPath)
    : m_ini(QDir(binPath).filePath(FileName()))
{
}

QStringList TSendBook::NumberedList(const QString &section, const QString &prefix) const
{
    QStringList values;
    const int count = m_ini.readInteger(section, QStringLiteral("count"), 0);
    // Numbers start at 1 and gaps are skipped: with count 3 and no "host2", the result is "host1"
    // and "host3", while a "host4" is not read. Without a count the list is empty.
    for (int k = 1; k <= count; ++k) {
        const QString value = m_ini.readString(section, prefix + QString::number(k));
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

QStringList TSendBook::WebHosts() const
{
    return NumberedList(Web, QStringLiteral("host"));
}

QStringList TSendBook::EMails() const
{
    return NumberedList(QStringLiteral("email"), QStringLiteral("email"));
}

TSendBook::WebParts TSendBook::PartsFor(const QString &dataFile) const
{
    // suffix() gives the text after the last dot, without the dot: "a.b.dda" yields "dda". The
    // comparisons below respect case, so ".DDA" gets no parts.
    const QString suffix = QFileInfo(dataFile).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    QString prefix;
    if (extension == QLatin1String(".dda"))
        prefix = QString();
    else if (extension == QLatin1String(".dma"))
        prefix = QStringLiteral("m");
    else
        return {};
    // A ".dma" file reads "mtesturl", "mxmlurl" and "mpicurl"; a ".dda" file reads the same keys
    // without the "m".
    return {m_ini.readString(Web, prefix + QStringLiteral("testurl")),
            m_ini.readString(Web, prefix + QStringLiteral("xmlurl")),
            m_ini.readString(Web, prefix + QStringLiteral("picurl"))};
}

QString TSendBook::PictureExtension() const
{
    return m_ini.readString(Web, QStringLiteral("picext"), QStringLiteral(".jpg"));
}

QString TSendBook::UpdatedExtension() const
{
    return m_ini.readString(Web, QStringLiteral("updatedext"), QStringLiteral(".xml"));
}

bool TSendBook::TestEnabled() const
{
    return m_ini.readInteger(Web, QStringLiteral("testenabled"), 0) != 0;
}
