#include "PlatformFiles.h"

#include <QFileInfo>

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
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

int syncToDisk(int handle)
{
    return ::fsync(handle);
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
