/*
 * Lays out a temporary installation with a home beside it, then lets tests put further files in.
 * The constructor fills the tree according to the layout, taking content from the staged
 * installation for two of the four, and leaves its result in isValid(). The later methods return
 * nothing: a copy that fails is reported as a failure of the running test, and the code after the
 * call still runs.
 */
#include "InstallationTree.h"

#include "FolderCopy.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace {

// Falls back to a copy where link() fails, as it does across file systems. Neither replaces an
// existing target; the result is then false.
bool linkOrCopy(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

// Links what lies below the folder from into the folder to, keeping its shape.
bool linkFolder(const QString &from, const QString &to)
{
    // A missing source folder gives false, an empty one true. The file a/b below from becomes
    // to/a/b, and folders are made in their own right, so those without files are kept.
    bool ok = QFileInfo(from).isDir();
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        ok = it.fileInfo().isDir() ? QDir().mkpath(target) : linkOrCopy(source, target);
    }
    return ok;
}

const QString Stage = QStringLiteral(KELVO_STAGE_DIR);

} // namespace

InstallationTree::InstallationTree(Layout layout)
{
    if (!m_dir.isValid())
        return;
    bool ok = true;
    switch (layout) {
    case Staged:
        // A stage without bin/Kelvo leaves the tree invalid even when each link succeeded.
        ok = linkFolder(Stage, root()) && QFileInfo::exists(executable());
        break;
    case Empty:
        ok = QDir().mkpath(bin()) && QDir().mkpath(config());
        break;
    case Folders:
    case Shipped:
        for (const QString &folder : {bin(), config(), help(), data(), update()})
            ok = ok && QDir().mkpath(folder);
        writeFile(executable(), QByteArray());
        break;
    }
    if (layout == Shipped) {
        copyStaged(QStringLiteral("config/dda"));
        copyStaged(QStringLiteral("config/dma"));
        useShippedConfig();
    }
    // Mode 0700, which the XDG rules demand of a runtime folder.
    const QString runtime = home() + QStringLiteral("/runtime");
    ok = ok && QDir().mkpath(runtime)
        && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_valid = ok;
}

void InstallationTree::copyIn(const QString &folder) const
{
    if (!FolderCopy::copyTree(folder, root()))
        QTest::qFail(qPrintable(QStringLiteral("cannot copy %1 into the installation").arg(folder)), __FILE__, __LINE__);
}

void InstallationTree::copyStaged(const QString &relative) const
{
    const QString from = Stage + QLatin1Char('/') + relative;
    const QString to = root() + relative;
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy does not overwrite, so asking for a single file that the tree already has fails
    // the test.
    const bool ok = QFileInfo(from).isDir() ? FolderCopy::copyTree(from, to) : QFile::copy(from, to);
    if (!ok)
        QTest::qFail(qPrintable(QStringLiteral("cannot copy the staged %1").arg(relative)), __FILE__, __LINE__);
}

void InstallationTree::useShippedConfig() const
{
    writeFile(configIni(), readFile(QStringLiteral(KELVO_SOURCE_DIR "/install/config/config.ini")));
}

void InstallationTree::useConfigFile(const QString &path) const
{
    writeFile(configIni(), readFile(path));
}

void InstallationTree::installProgram(const QString &builtPath) const
{
    const QString target = bin() + QFileInfo(builtPath).fileName();
    // An existing target would make both the link and the copy fail. Removing it drops only this
    // tree's name for the file, so a staged program hard-linked here keeps its content.
    QFile::remove(target);
    if (!linkOrCopy(builtPath, target))
        QTest::qFail(qPrintable(QStringLiteral("cannot install %1").arg(builtPath)), __FILE__, __LINE__);
}
