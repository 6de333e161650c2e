#include "UpdateMarker.h"

#include "AtomicFile.h"
#include "UpdaterIdentity.h"

#include <QDir>
#include <QFile>

QStringList UpdateMarker::Find(const QString &updateFolder)
{
    const QDir folder(updateFolder);
    QStringList found;
    // Name filters match without regard to case unless told otherwise.
    const QStringList names = folder.entryList({UpdaterIdentity::MarkerFile()},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        found << folder.filePath(name);
    return found;
}

bool UpdateMarker::MakeWritable(const QString &path)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions now = QFile::permissions(path);
    return (now & owner) == owner || QFile::setPermissions(path, now | owner);
}

bool UpdateMarker::Remove(const QString &updateFolder)
{
    for (const QString &path : Find(updateFolder)) {
        MakeWritable(path);
        QFile::remove(path);
    }
    return !Exists(updateFolder);
}

void UpdateMarker::Write(const QString &updateFolder)
{
    const QStringList existing = Find(updateFolder);
    QString path = existing.value(0);
    if (path.isEmpty())
        path = QDir(updateFolder).filePath(UpdaterIdentity::MarkerFile());
    else
        MakeWritable(path);
    AtomicFile::write(path, QByteArrayLiteral("NoMsg\r\n"));
}
