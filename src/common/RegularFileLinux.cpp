#include "RegularFile.h"

#include "SpecialFileError.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemText(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

} // namespace

// Opened without blocking, so that a pipe without a writer cannot hold the
// program, and looked at through the open descriptor, so that what is read is
// what was checked.
RegularFile::Status RegularFile::open(const QString &path, QFile *file, QString *error)
{
    file->close();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return Status::Missing;
        if (code == ENXIO)
            throw SpecialFileError(path);   // a socket, a device without a driver
        if (error)
            *error = systemText(code);
        return Status::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        if (error)
            *error = systemText(code);
        return Status::Unreadable;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        if (error)
            *error = systemText(EISDIR);
        return Status::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw SpecialFileError(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file->errorString();
        return Status::Unreadable;
    }
    return Status::Read;
}

bool RegularFile::isSpecial(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)
        && !S_ISDIR(info.st_mode);
}
