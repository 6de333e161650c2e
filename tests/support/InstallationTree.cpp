#include "InstallationTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

bool linkOrCopy(const QString &from, const QString &to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

} // namespace

InstallationTree::InstallationTree()
{
    if (!m_dir.isValid())
        return;
    const QString stage = QStringLiteral(KELVO_STAGE_DIR);
    bool ok = QFileInfo(stage).isDir();
    QDirIterator it(stage, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString source = it.next();
        const QString target = root() + QDir(stage).relativeFilePath(source);
        ok = it.fileInfo().isDir() ? QDir().mkpath(target) : linkOrCopy(source, target);
    }
    const QString runtime = home() + QStringLiteral("/runtime");
    ok = ok && QDir().mkpath(runtime)
        && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_valid = ok && QFileInfo::exists(program(QStringLiteral("Kelvo")));
}
