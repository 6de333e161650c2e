/*
 * Classifies a path through QFileInfo before opening it: nothing there is Missing, a folder is
 * Unreadable, and whatever else is no plain file throws.
 */
#include "RegularFile.h"

#include "SpecialFileError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace {

QString systemText(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

} // namespace

RegularFile::Status RegularFile::open(const QString &path, QFile *file, QString *error)
{
    // QFile takes a new name only while it is closed.
    file->close();
    const QFileInfo info(path);
    if (!info.exists())
        return Status::Missing;
    if (info.isDir()) {
        if (error)
            *error = systemText(EISDIR);
        return Status::Unreadable;
    }
    // Missing paths and folders have already returned, so only special files are left to throw.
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
