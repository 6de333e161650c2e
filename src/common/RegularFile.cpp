#include "RegularFile.h"

#include "SpecialFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <system_error>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

SpecialFileError::SpecialFileError(const QString &path)
    : KelvoError(QStringLiteral("%1 不是普通文件（而是管道、设备或套接字），程序不能读写它。")
                     .arg(QDir::toNativeSeparators(path)))
{
}

namespace {

QString systemText(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

// Whether the open file holds exactly the bytes known, read a piece at a time.
bool holds(QFile &file, const QByteArray &known)
{
    constexpr qint64 PieceBytes = 1 << 20;
    if (file.size() != known.size())
        return false;
    QByteArray piece(qMin<qint64>(PieceBytes, known.size()), Qt::Uninitialized);
    qint64 at = 0;
    while (at < known.size()) {
        const qint64 n = file.read(piece.data(), qMin<qint64>(piece.size(), known.size() - at));
        if (n <= 0 || memcmp(piece.constData(), known.constData() + at, size_t(n)) != 0)
            return false;
        at += n;
    }
    char more;
    return file.read(&more, 1) == 0;
}

// Reads an open file whole; a failed read leaves nothing behind.
RegularFile::Status readOpened(QFile &file, QByteArray *bytes, QString *error, const QByteArray *known)
{
    if (known && !known->isEmpty()) {
        if (holds(file, *known)) {
            *bytes = *known;
            return RegularFile::Status::Read;
        }
        file.seek(0);
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        if (error)
            *error = file.errorString();
        return RegularFile::Status::Unreadable;
    }
    return RegularFile::Status::Read;
}

} // namespace

#ifdef Q_OS_UNIX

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

#else

RegularFile::Status RegularFile::open(const QString &path, QFile *file, QString *error)
{
    file->close();
    const QFileInfo info(path);
    if (!info.exists())
        return Status::Missing;
    if (info.isDir()) {
        if (error)
            *error = systemText(EISDIR);
        return Status::Unreadable;
    }
    if (!info.isFile())
        throw SpecialFileError(path);
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = file->errorString();
        return Status::Unreadable;
    }
    return Status::Read;
}

bool RegularFile::isSpecial(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

#endif

RegularFile::Status RegularFile::read(const QString &path, QByteArray *bytes, QString *error,
                                      const QByteArray *known)
{
    bytes->clear();
    QFile file;
    const Status status = open(path, &file, error);
    return status == Status::Read ? readOpened(file, bytes, error, known) : status;
}

QByteArray RegularFile::readAll(const QString &path)
{
    QByteArray bytes;
    QString error;
    switch (read(path, &bytes, &error)) {
    case Status::Read:
        break;
    case Status::Missing:
        throw KelvoError(QStringLiteral("%1: %2").arg(path, missingText()));
    case Status::Unreadable:
        throw KelvoError(QStringLiteral("%1: %2").arg(path, error));
    }
    return bytes;
}

QString RegularFile::missingText()
{
    return systemText(ENOENT);
}

void RegularFile::refuseSpecial(const QString &path)
{
    if (isSpecial(path))
        throw SpecialFileError(path);
}
