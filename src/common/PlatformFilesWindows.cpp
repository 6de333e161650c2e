#include "PlatformFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <io.h>

// Qt looks at a folder's access rights on NTFS only while this is non-zero.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;

namespace PlatformFiles {

QString programFile(const QString &name)
{
    return name + QStringLiteral(".exe");
}

QString pluginFile(const QString &name)
{
    return name + QStringLiteral(".dll");
}

QString localPath(const QString &windowsPath)
{
    return windowsPath;
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdWString());
}

QString displayPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

int syncToDisk(int handle)
{
    return _commit(handle);
}

void reserveRoom(int handle, quint64 bytes)
{
    Q_UNUSED(handle);
    Q_UNUSED(bytes);
}

void startWriting(int handle, qint64 from, qint64 length)
{
    Q_UNUSED(handle);
    Q_UNUSED(from);
    Q_UNUSED(length);
}

bool syncFileAt(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.flush();
}

bool isFolderWritable(const QString &path)
{
    // Without it a folder under Program Files that only administrators may
    // change reads as writable.
    ++qt_ntfs_permission_lookup;
    const bool writable = QFileInfo(path).isWritable();
    --qt_ntfs_permission_lookup;
    return writable;
}

// Every drive is a folder of the computer, so that a file can go to any of them.
QString folderPickerTop()
{
    return QString();
}

bool hasPictureViewer()
{
    return false;
}

} // namespace PlatformFiles
