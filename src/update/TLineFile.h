#pragma once
#include <QString>
#include <QStringList>

// The updater's plain-text lists (the remote list, UpdList.ini, an archive's
// UpdateList.ini): one entry a line, code page 936, CR LF or LF line ends.
class TLineFile {
public:
    // The lines as they stand, without their ends; a final line end adds no
    // empty line. Throws KelvoError when the file is missing or cannot be
    // read (a pipe or a device among them).
    static QStringList Load(const QString &path);
    // The same for a file that may hold at most maxBytes: a larger one is
    // refused (KelvoError) before it is read.
    static QStringList Load(const QString &path, qint64 maxBytes);
    // The lines of bytes as Load reads them from a file.
    static QStringList Split(const QByteArray &bytes);
    // Writes the lines with CR LF ends, replacing the file all at once.
    // Throws KelvoError with the system's text.
    static void Save(const QString &path, const QStringList &lines);
    // Loads, appends one line and saves.
    static void Append(const QString &path, const QString &line);
};
