#pragma once
#include <QByteArray>
#include <QString>

class QFile;

// Reading the program's own files (settings, logs, hand-off files, templates,
// data files) so that a pipe, a device or a socket is refused with a
// SpecialFileError instead of being opened for a read that may never end.
// A folder in a file's place is a file that cannot be read, as it always was.
class RegularFile {
public:
    enum class Status { Read, Missing, Unreadable };

    // Reads the whole file into *bytes. Missing when nothing is there;
    // Unreadable, with the system's text in *error, when it cannot be read.
    // Throws SpecialFileError for a pipe, a device or a socket. When the file
    // holds exactly the bytes *known, *bytes shares them instead of holding a
    // second copy (a large file read again unchanged).
    static Status read(const QString &path, QByteArray *bytes, QString *error = nullptr,
                       const QByteArray *known = nullptr);
    // Opens the file for reading into *file (closed first), for what is read a
    // piece at a time. The same answers and refusal as read().
    static Status open(const QString &path, QFile *file, QString *error = nullptr);
    // The whole file; throws KelvoError "<path>: <system's text>" when it is
    // missing or cannot be read, SpecialFileError as read() does.
    static QByteArray readAll(const QString &path);
    // The system's text for a file that is not there, for messages about Missing.
    static QString missingText();
    // Throws SpecialFileError when the path names a pipe, a device or a
    // socket; a missing path or a folder passes (the write then fails as usual).
    static void refuseSpecial(const QString &path);
    // True when the path names a pipe, a device or a socket.
    static bool isSpecial(const QString &path);
};
