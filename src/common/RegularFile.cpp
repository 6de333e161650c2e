/*
 * Reads whole files on top of the platform's open, which refuses special files. read reports
 * through a Status, readAll turns the failing ones into exceptions, and refuseSpecial checks a
 * path without opening it. A caller that still has earlier contents can pass them in, and they are
 * compared with the file before a new buffer is filled.
 */
#include "RegularFile.h"
#include "PlatformFiles.h"

#include "SpecialFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <system_error>

SpecialFileError::SpecialFileError(const QString &path)
    : KelvoError(QStringLiteral("%1 不是普通文件（而是管道、设备或套接字），程序不能读写它。")
                     .arg(PlatformFiles::displayPath(path)))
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
    // One piece is 1 MiB, so 2.5 MiB of known bytes are compared in reads of at most 1, 1 and 0.5
    // MiB.
    constexpr qint64 PieceBytes = 1 << 20;
    if (file.size() != known.size())
        return false;
    QByteArray piece(qMin<qint64>(PieceBytes, known.size()), Qt::Uninitialized);
    qint64 at = 0;
    while (at < known.size()) {
        const qint64 n = file.read(piece.data(), qMin<qint64>(piece.size(), known.size() - at));
        // An early end or a failed read counts as a difference.
        if (n <= 0 || memcmp(piece.constData(), known.constData() + at, size_t(n)) != 0)
            return false;
        at += n;
    }
    // One more read must find the end, or the file has grown since its size was compared.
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
        // The comparison may have stopped anywhere, so the full read starts over.
        file.seek(0);
    }
    *bytes = file.readAll();
    // readAll may return part of the data on failure; only error() tells.
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        if (error)
            *error = file.errorString();
        return RegularFile::Status::Unreadable;
    }
    return RegularFile::Status::Read;
}

} // namespace

RegularFile::Status RegularFile::read(const QString &path, QByteArray *bytes, QString *error,
                                      const QByteArray *known)
{
    // known must not point to *bytes, which is emptied here before the comparison.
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
