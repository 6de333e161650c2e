/*
 * Keeps the list of recent files in a section of the settings and builds the menu items from it.
 * Each addition reads the whole list, changes it in memory and writes it back numbered from 0,
 * oldest first. The menu shows the entries in that same stored order.
 */
#include "TRecentFiles.h"
#include "PlatformFiles.h"

#include "IniFile.h"
#include "TextCodec.h"

namespace {

const QString Section = QStringLiteral("recentfile");

QString keyFor(int n)
{
    return QStringLiteral("recent") + QString::number(n);
}

QString fileNamePart(const QString &path)
{
    // Both separators count, whichever system the path came from. Without one, lastIndexOf gives
    // -1 and the whole path is the name.
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

TRecentFiles::TRecentFiles(IniFile &settings)
    : m_settings(settings)
{
}

int TRecentFiles::Limit() const
{
    return m_settings.readInteger(QStringLiteral("recentfilecount"), QStringLiteral("count"), DefaultLimit);
}

QStringList TRecentFiles::Entries() const
{
    QStringList list;
    for (int n = 0; m_settings.valueExists(Section, keyFor(n)); ++n)
        list << m_settings.readString(Section, keyFor(n));
    return list;
}

void TRecentFiles::AddRecentFile(const QString &path)
{
    // A path the settings file cannot store would come back as another one.
    if (!TextCodec::canStore(path))
        return;
    m_settings.updateFile();
    QStringList list = Entries();
    list.removeIf([&path](const QString &entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
    list.append(path);
    // A limit of 0 or less still keeps the path just added. With limit 3 and a, b, c stored,
    // adding B gives a, c, B.
    const int keep = qMax(1, Limit());
    while (list.size() > keep)
        list.removeFirst();
    // Erased first, or a list that became shorter would leave its old higher keys behind.
    m_settings.eraseSection(Section);
    for (int n = 0; n < list.size(); ++n)
        m_settings.writeString(Section, keyFor(n), list.at(n));
    m_settings.updateFile();
}

QList<TRecentFiles::MenuEntry> TRecentFiles::MenuEntries() const
{
    m_settings.updateFile();
    QList<MenuEntry> entries;
    const int count = m_settings.readSection(Section).size();
    for (int n = 0; n < count; ++n) {
        const QString path = m_settings.readString(Section, keyFor(n));
        entries.append({MenuCaption(n, path), path});
    }
    return entries;
}

QString TRecentFiles::ShortenPath(const QString &path)
{
    if (path.size() <= ShownLength)
        return path;
    const QString name = fileNamePart(path);
    // The name stays whole and the folder part gives way: a name of 20 leaves 27 characters of the
    // path's start, and 27 + 3 + 20 = 50.
    if (name.size() <= ShownLength)
        return path.left(qMax(0, ShownLength - 3 - int(name.size()))) + QStringLiteral("...") + name;
    // A name over 50 is cut itself: 10 + 3 + 37 = 50.
    return path.left(10) + QStringLiteral("...") + path.right(37);
}

QString TRecentFiles::MenuCaption(int index, const QString &path)
{
    // A "&" inside the path is shown as itself, not taken as an accelerator.
    QString shown = ShortenPath(PlatformFiles::displayPath(path));
    // Doubled after shortening, so the added signs do not count towards the shown length and no
    // pair is cut apart.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QLatin1Char('&') + QString::number(index + 1) + QStringLiteral("   ") + shown;
}
