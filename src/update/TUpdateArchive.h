#pragma once
#include <QList>
#include <QString>

// Update archives: ZIP files whose entry names are code page 936 as Chinese
// Windows writes them (or UTF-8 where the archive flags it so).
class TUpdateArchive {
public:
    // More files than an installation holds, and more bytes than it needs.
    static constexpr qint64 MaxFiles = 10000;
    static constexpr quint64 MaxUnpackedBytes = quint64(2) << 30;
    struct Limits {
        qint64 maxFiles = MaxFiles;
        quint64 maxBytes = MaxUnpackedBytes;
    };
    // The limits for unpacking into folder: no more bytes than its disk has free.
    static Limits LimitsFor(const QString &folder);

    // Unpacks every file entry into folder under its file name alone, its
    // folder path dropped, each file with the tree's normal modes (0644,
    // 0755 when the entry is marked executable). Throws KelvoError with the
    // reason when the archive cannot be read, an entry fails its check sum,
    // or a file cannot be written. Refused so before anything is written:
    // entries whose name is no plain file name, links and devices, more
    // files or more bytes than the limits allow; an entry that brings more
    // bytes than it announced is stopped there.
    static void Unpack(const QString &archivePath, const QString &folder);
    static void Unpack(const QString &archivePath, const QString &folder, const Limits &limits);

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
