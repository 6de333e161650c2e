/*
 * Answers the platform's file questions for Linux with direct system calls and Qt's file-name
 * encoding; the functions share no state.
 */
#include "PlatformFiles.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace PlatformFiles {

QString programFile(const QString &name)
{
    return name;
}

QString pluginFile(const QString &name)
{
    return name + QStringLiteral(".so");
}

QString localPath(const QString &windowsPath)
{
    QString path = windowsPath;
    // A backslash is an ordinary character in a Linux file name: unchanged, "img\a.png" would name
    // a single file instead of a.png in img.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString folderPickerTop()
{
    return QStringLiteral("/");
}

QString displayPath(const QString &path)
{
    return path;
}

int syncToDisk(int handle)
{
    return ::fsync(handle);
}

void reserveRoom(int handle, quint64 bytes)
{
    ::fallocate(handle, 0, 0, off_t(bytes));
}

// This does not write the file's metadata or wait for the disk, so it is no substitute for
// syncToDisk.
void startWriting(int handle, qint64 from, qint64 length)
{
    ::sync_file_range(handle, from, length, SYNC_FILE_RANGE_WRITE);
}

bool syncFileAt(const QString &path)
{
    // fsync also works on a read-only descriptor and covers what was written through others.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

bool isFolderWritable(const QString &path)
{
    return QFileInfo(path).isWritable();
}

bool hasPictureViewer()
{
    return true;
}

} // namespace PlatformFiles
