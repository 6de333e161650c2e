#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <optional>

// Replaces a file's content all at once: written beside the target, synced
// and renamed over it, so a crash or a full disk never leaves a truncated
// file. A target that is not a regular file is refused (SpecialFileError).
class AtomicFile {
public:
    // Throws KelvoError with the system's text; the target is then as before.
    static void write(const QString &path, const QByteArray &bytes);
    // Copies a regular file whole, with the source's permissions unless others
    // are given; throws KelvoError "<path>: <system's text>" naming the side
    // that failed (SpecialFileError when either side is not a regular file).
    static void copy(const QString &from, const QString &to,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // The same, false with that text in *reason instead of throwing.
    static bool tryCopy(const QString &from, const QString &to, QString *reason = nullptr,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

    // A source's permissions with the owner's reading and writing added: a copy
    // of a read-only installed file is the user's own to change.
    static QFileDevice::Permissions ownedCopy(const QString &from);

    // For content written a piece at a time: open(), write to device(), then
    // commit(). Until commit() succeeds the target is untouched; dropped
    // without it, nothing is replaced.
    explicit AtomicFile(const QString &path);
    // Where the folder may not be written but the file may (a log in an
    // installation owned by the administrator), the file is written in place.
    void allowWritingInPlace();
    // Throws SpecialFileError for a pipe, a device or a socket.
    bool open();
    QIODevice *device();
    bool setPermissions(QFileDevice::Permissions permissions);
    // Syncs, then renames over the target.
    bool commit();
    void cancel();
    QString errorString() const;

private:
    bool openWith(QIODevice::OpenMode mode);

    QSaveFile m_file;
    QString m_error;
};
