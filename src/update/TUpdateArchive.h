#pragma once
#include <QList>
#include <QString>

// Update archives: ZIP files whose entry names are code page 936 as Chinese
// Windows writes them (or UTF-8 where the archive flags it so).
class TUpdateArchive {
public:
    // Unpacks every file entry into folder under its file name alone, its
    // folder path dropped. Throws KelvoError with the reason when the
    // archive cannot be read, an entry fails its check sum, or a file cannot
    // be written; entries whose name is no plain file name are refused so.
    static void Unpack(const QString &archivePath, const QString &folder);

    struct Entry {
        QString name;        // the name in the archive, "\" or "/" between folders
        QString sourcePath;  // the file whose bytes it holds
    };
    // Writes a new archive (deflated, names in code page 936, the files'
    // Unix permissions kept), replacing one that exists. Throws KelvoError.
    static void Create(const QString &archivePath, const QList<Entry> &entries);

    // An entry's name as text: code page 936, unless the archive marks it
    // as UTF-8.
    static QString DecodeName(const QByteArray &raw, const QByteArray &strict);
};
