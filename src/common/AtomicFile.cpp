/*
 * Replaces a file's content through QSaveFile, which collects the new bytes in a temporary file
 * and renames that over the target on commit. The static write and copy make an AtomicFile, open
 * it, feed it and commit it, and turn a failure on the way into a KelvoError; a caller with
 * piecewise content takes the same steps itself through device(). The sync before the rename is
 * done here, so its error text is kept apart from QSaveFile's, and errorString() picks between the
 * two.
 */
#include "AtomicFile.h"

#include "KelvoError.h"
#include "PlatformFiles.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace {

constexpr qint64 CopyPieceBytes = 1 << 20;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), reason));
}

// QSaveFile ignores a failing sync, and a failing flush inside commit();
// both are checked here before the rename.
bool syncToDisk(QSaveFile &out, QString *reason)
{
    if (!out.flush()) {
        *reason = out.errorString();
        return false;
    }
    int rc = PlatformFiles::syncToDisk(out.handle());
    // On POSIX systems EINVAL is how fsync answers for a file that does not support syncing, so it
    // does not stop the commit.
    if (rc == 0 || errno == EINVAL)
        return true;
    *reason = QString::fromStdString(std::generic_category().message(errno));
    return false;
}

// The file's own bits: what the "user" bits say is what the one running the
// program may do (anything, for the administrator), and setting them sets the
// owner's.
QFileDevice::Permissions filePermissions(const QString &path)
{
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

AtomicFile::AtomicFile(const QString &path)
    : m_file(path)
{
}

void AtomicFile::allowWritingInPlace()
{
    m_file.setDirectWriteFallback(true);
}

bool AtomicFile::open()
{
    return openWith(QIODevice::WriteOnly);
}

bool AtomicFile::openWith(QIODevice::OpenMode mode)
{
    // Renaming over a pipe or a device would replace it with a file.
    RegularFile::refuseSpecial(m_file.fileName());
    // A text left by an earlier failed sync would otherwise hide QSaveFile's own in errorString().
    m_error.clear();
    return m_file.open(mode);
}

QIODevice *AtomicFile::device()
{
    return &m_file;
}

bool AtomicFile::setPermissions(QFileDevice::Permissions permissions)
{
    return m_file.setPermissions(permissions);
}

bool AtomicFile::commit()
{
    if (!m_file.isOpen())
        return false;
    // Has to come before the rename: after it the old content is gone, and a failing sync could no
    // longer hold it back.
    if (!syncToDisk(m_file, &m_error)) {
        m_file.cancelWriting();
        return false;
    }
    return m_file.commit();
}

void AtomicFile::cancel()
{
    m_file.cancelWriting();
}

QString AtomicFile::errorString() const
{
    return m_error.isEmpty() ? m_file.errorString() : m_error;
}

void AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    AtomicFile out(path);
    // Unbuffered, so that a short write shows at once with the system's text.
    if (!out.openWith(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, out.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered; the next round offers the rest. Empty content
        // skips the loop and commits an empty file.
        qint64 n = out.m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // Taken before cancel(), which sets an error text of its own in QSaveFile.
            QString reason = out.errorString();
            out.cancel();
            fail(path, reason);
        }
        done += n;
    }
    if (!out.commit())
        fail(path, out.errorString());
}

QFileDevice::Permissions AtomicFile::ownedCopy(const QString &from)
{
    // A source with mode 0444 gives 0644: the group's and others' bits stay as they are.
    return filePermissions(from) | QFileDevice::WriteOwner | QFileDevice::ReadOwner;
}

bool AtomicFile::tryCopy(const QString &from, const QString &to, QString *reason,
                         std::optional<QFileDevice::Permissions> permissions)
{
    try {
        copy(from, to, permissions);
        return true;
    } catch (const KelvoError &e) {
        if (reason)
            *reason = e.message();
        return false;
    }
}

void AtomicFile::copy(const QString &from, const QString &to, std::optional<QFileDevice::Permissions> permissions)
{
    QFile in;
    QString reason;
    // fail() does not return, so the two failing cases need no break.
    switch (RegularFile::open(from, &in, &reason)) {
    case RegularFile::Status::Read:
        break;
    case RegularFile::Status::Missing:
        fail(from, RegularFile::missingText());
    case RegularFile::Status::Unreadable:
        fail(from, reason);
    }
    AtomicFile out(to);
    if (!out.open())
        fail(to, out.errorString());
    QByteArray piece(CopyPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0)
            fail(from, in.errorString());
        if (n == 0)
            break;
        if (out.m_file.write(piece.constData(), n) != n)
            fail(to, out.errorString());
    }
    // Set before the rename, so the target appears under its name with its final permissions.
    out.setPermissions(permissions.value_or(filePermissions(from)));
    if (!out.commit())
        fail(to, out.errorString());
}
