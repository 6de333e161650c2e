/*
 * Creates files that are not regular ones, tells whether they are still what they were, and frees
 * a program stuck on opening a pipe. make and isStill take the same kind and path, so a test can
 * create a file, let code work on it and check it afterwards. A Watch runs its own thread beside
 * that code and steps in only if it is still alive after the given time.
 */
#include "SpecialFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to be called before another system call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool makeSocket(const QByteArray &path, QString *error)
{
    sockaddr_un address {};
    // An equal length is refused too, since the path needs room for its closing zero byte, which
    // the zeroed address supplies.
    if (size_t(path.size()) >= sizeof(address.sun_path)) {
        *error = QStringLiteral("path too long for a socket");
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // The socket's file stays when the socket is closed.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    // The error is read before close, which could overwrite errno.
    if (!bound)
        *error = systemError();
    ::close(fd);
    return bound;
}

// Gives 0 when the path cannot be examined, for instance a dangling link that is followed; that
// equals none of the file types compared below.
mode_t typeOf(const QByteArray &path, bool follow)
{
    struct stat info {};
    const int rc = follow ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    return rc == 0 ? (info.st_mode & S_IFMT) : 0;
}

} // namespace

// On failure the reason goes into error, which must not be null.
bool SpecialFile::make(Kind kind, const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Clears the name first, since the calls below fail on one that exists. For a link this
    // removes the link, not its target.
    QFile::remove(path);
    bool made = false;
    switch (kind) {
    case Kind::Pipe:
        made = ::mkfifo(name.constData(), 0600) == 0;
        break;
    case Kind::Socket:
        // Returns directly because makeSocket has already set the error.
        return makeSocket(name, error);
    case Kind::Device:
        // A link to an existing device, because creating a device node takes special rights.
        made = ::symlink("/dev/zero", name.constData()) == 0;
        break;
    case Kind::LinkToPipe: {
        // The pipe lies beside the link: for a it is a.pipe. That name must be free, as only path
        // itself was cleared.
        const QByteArray target = name + ".pipe";
        made = ::mkfifo(target.constData(), 0600) == 0 && ::symlink(target.constData(), name.constData()) == 0;
        break;
    }
    }
    if (!made)
        *error = systemError();
    return made;
}

// Looks at the path without following links, so a regular file put in a link's place is noticed.
// For links the target's type must match as well.
bool SpecialFile::isStill(Kind kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Pipe:
        return typeOf(name, false) == S_IFIFO;
    case Kind::Socket:
        return typeOf(name, false) == S_IFSOCK;
    case Kind::Device:
        return typeOf(name, false) == S_IFLNK && typeOf(name, true) == S_IFCHR;
    case Kind::LinkToPipe:
        return typeOf(name, false) == S_IFLNK && typeOf(name, true) == S_IFIFO;
    }
    return false;
}

QString SpecialFile::name(Kind kind)
{
    switch (kind) {
    case Kind::Pipe:
        return QStringLiteral("pipe");
    case Kind::Socket:
        return QStringLiteral("socket");
    case Kind::Device:
        return QStringLiteral("device");
    case Kind::LinkToPipe:
        return QStringLiteral("link to a pipe");
    }
    return QString();
}

// The thread uses this object through this, so the object has to stay in place until its
// destructor has joined the thread.
SpecialFile::Watch::Watch(const QString &path, int afterMs)
{
    const QByteArray name = QFile::encodeName(path);
    m_thread = std::thread([this, name, afterMs] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
        // Sleeps in short steps so that the destructor waits for one step of about 20 ms rather
        // than the whole time.
        while (!m_done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (m_done)
            return;
        // Set before the pipe is opened, so it is already visible when the blocked code moves on.
        m_fired = true;
        // Both ends without blocking: a reader that waits for a writer gets
        // an end of file, a writer that waits for a reader gets through.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        // A non-blocking open for writing fails on a pipe without a reader, so the reader above
        // has to be opened first.
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        // Holds both ends open long enough for a blocked open on the other side to return; closing
        // them afterwards brings a waiting reader its end of file.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (writer >= 0)
            ::close(writer);
        if (reader >= 0)
            ::close(reader);
    });
}

SpecialFile::Watch::~Watch()
{
    // Must come before the join, or the thread would wait out its time and then fire. A thread
    // that has fired already finishes its 200 ms first.
    m_done = true;
    m_thread.join();
}
