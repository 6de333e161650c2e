#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// The recent-files list kept in Kelvo.ini: section "recentfile" with the keys
// "recent0", "recent1", … (the last one added has the highest number) and its
// limit in "recentfilecount"/"count".
class TRecentFiles {
public:
    static constexpr int DefaultLimit = 10;
    static constexpr int ShownLength = 50;

    struct MenuEntry {
        QString caption;   // "&" + number + three blanks + the shortened path
        QString path;      // the item's hint: the stored path
    };

    explicit TRecentFiles(IniFile &settings);

    int Limit() const;
    // The stored entries read from recent0 on while the keys follow each other.
    QStringList Entries() const;
    // Puts path last, drops an earlier entry naming the same file (letter case
    // ignored) and the oldest entries beyond the limit. A path holding a
    // character outside code page 936 is not added.
    void AddRecentFile(const QString &path);
    // One item per key of the section: recent0 … recentK-1, where K is the
    // number of keys, so a key missing in between gives an empty item.
    QList<MenuEntry> MenuEntries() const;

    // A path of at most 50 characters whole; a longer one cut in its folder
    // part (or, for a file name over 50, in the middle) to 50 characters.
    static QString ShortenPath(const QString &path);
    static QString MenuCaption(int index, const QString &path);

private:
    IniFile &m_settings;
};
