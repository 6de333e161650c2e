/*
 * Finds, removes and writes the marker file, whatever the case of its name. find is the base of
 * the rest: remove deletes each match and then looks again, and write reuses the path of the first
 * match, so that no second spelling appears beside it.
 */
#include "UpdateMarker.h"

#include "AtomicFile.h"
#include "UpdaterIdentity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

QStringList UpdateMarker::find(const QString &updateFolder)
{
    // Compared by hand rather than through a name filter, which would compile
    // a regular expression at every start of the main program.
    const QString marker = UpdaterIdentity::MarkerFile();
    QStringList names;
    // Hidden and system files are left out of a listing unless asked for; subfolders are not
    // searched.
    QDirIterator it(updateFolder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(marker, Qt::CaseInsensitive) == 0)
            names << it.fileName();
    }
    // In name order, as a folder listing gives them.
    std::sort(names.begin(), names.end());
    QStringList found;
    const QDir folder(updateFolder);
    for (const QString &name : names)
        found << folder.filePath(name);
    return found;
}

bool UpdateMarker::makeWritable(const QString &path)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions now = QFile::permissions(path);
    // The owner's bits are added to those already set, so other users' rights stay.
    return (now & owner) == owner || QFile::setPermissions(path, now | owner);
}

bool UpdateMarker::remove(const QString &updateFolder)
{
    for (const QString &path : find(updateFolder)) {
        makeWritable(path);
        QFile::remove(path);
    }
    // Single failures are passed over above; what is left in the folder decides the result.
    return !exists(updateFolder);
}

void UpdateMarker::write(const QString &updateFolder)
{
    const QStringList existing = find(updateFolder);
    QString path = existing.value(0);
    if (path.isEmpty())
        path = QDir(updateFolder).filePath(UpdaterIdentity::MarkerFile());
    else
        makeWritable(path);
    AtomicFile::write(path, QByteArrayLiteral("NoMsg\r\n"));
}
