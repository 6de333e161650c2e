/*
 * Walks a source folder and recreates its entries at the same relative paths in the target,
 * carrying on past failures and remembering them in the result.
 */
#include "FolderCopy.h"

#include "AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

bool FolderCopy::copyTree(const QString &from, const QString &to)
{
    bool complete = QDir().mkpath(to);
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        // The call stands left of && so that it still runs once complete is false.
        if (it.fileInfo().isDir())
            complete = QDir().mkpath(target) && complete;
        else if (!QFile::exists(target))
            complete = AtomicFile::tryCopy(path, target) && complete;
    }
    return complete;
}
