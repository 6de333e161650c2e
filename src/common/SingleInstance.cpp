#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#include <string>
#else
#include <QLockFile>
#endif

SingleInstance::SingleInstance(const QString &name)
    : m_name(name)
{
}

SingleInstance SingleInstance::atPath(const QString &lockPath)
{
    SingleInstance instance{QString()};
    instance.m_path = lockPath;
    return instance;
}

SingleInstance::SingleInstance(SingleInstance &&other) noexcept
    : m_name(std::move(other.m_name))
    , m_path(std::move(other.m_path))
#ifdef Q_OS_UNIX
    , m_fd(std::exchange(other.m_fd, -1))
#elif defined(Q_OS_WIN)
    , m_file(std::exchange(other.m_file, nullptr))
    , m_atom(std::exchange(other.m_atom, 0))
#else
    , m_lock(std::move(other.m_lock))
#endif
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockPath() const
{
    if (!m_path.isEmpty())
        return m_path;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return QDir(folder).filePath(m_name + QStringLiteral(".lock"));
}

#ifdef Q_OS_UNIX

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
    if (m_fd >= 0)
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
        m_fd = fd;
        return Result::Acquired;
    }
    return Result::Held;
}

void SingleInstance::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no one can lock the old file after us.
    ::unlink(QFile::encodeName(lockPath()).constData());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

#elif defined(Q_OS_WIN)

SingleInstance::Result SingleInstance::acquire()
{
    if (m_file)
        return Result::Acquired;
    if (!m_path.isEmpty())
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Opened for no one else to open, and gone with the handle: the system
    // closes it when the process ends however it ends.
    const std::wstring path = QDir::toNativeSeparators(lockPath()).toStdWString();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Access is denied to a lock file still being deleted by its holder.
        return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? Result::Held
                                                                                : Result::Unavailable;
    }
    if (m_path.isEmpty()) {
        // The file is ours, so an atom already there is one a crashed instance left.
        const std::wstring name = m_name.toStdWString();
        ATOM atom = GlobalFindAtomW(name.c_str());
        if (atom == 0)
            atom = GlobalAddAtomW(name.c_str());
        if (atom == 0) {
            CloseHandle(file);
            return Result::Unavailable;
        }
        m_atom = atom;
    }
    m_file = file;
    return Result::Acquired;
}

void SingleInstance::release()
{
    if (!m_file)
        return;
    if (m_atom != 0)
        GlobalDeleteAtom(m_atom);
    m_atom = 0;
    CloseHandle(static_cast<HANDLE>(m_file));
    m_file = nullptr;
}

#else

SingleInstance::Result SingleInstance::acquire()
{
    if (m_lock && m_lock->isLocked())
        return Result::Acquired;
    if (!m_path.isEmpty())
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process is gone is stale: an instance may run for days.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::Acquired;
    const bool held = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return held ? Result::Held : Result::Unavailable;
}

void SingleInstance::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

#endif
