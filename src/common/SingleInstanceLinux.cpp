#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// An flock() on the lock file, which the kernel drops when the process ends
// however it ends.
struct SingleInstance::Held {
    int fd;
};

void SingleInstance::HeldFree::operator()(Held *held) const
{
    delete held;
}

SingleInstance::~SingleInstance()
{
    release();
}

namespace {

// The lock is held on the file that the path names now: a holder that is
// just releasing may have removed the file we opened.
bool heldFileIsCurrent(int fd, const QByteArray &path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

SingleInstance::Result SingleInstance::acquire()
{
    if (m_held)
        return Result::Acquired;
    if (!m_path.isEmpty())
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray path = QFile::encodeName(lockPath());
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? Result::Held : Result::Unavailable;   // held: a live instance has it
        }
        if (!heldFileIsCurrent(fd, path)) {
            ::close(fd);
            continue;
        }
        // Which process holds it, for whoever looks; the lock does not need it.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
            // The lock stands without the note.
        }
        m_held.reset(new Held{fd});
        return Result::Acquired;
    }
    return Result::Held;
}

void SingleInstance::release()
{
    if (!m_held)
        return;
    // Removed while still held, so no one can lock the old file after us.
    ::unlink(QFile::encodeName(lockPath()).constData());
    ::flock(m_held->fd, LOCK_UN);
    ::close(m_held->fd);
    m_held.reset();
}
