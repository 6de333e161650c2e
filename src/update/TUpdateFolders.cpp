#include "TUpdateFolders.h"

#include "UpdaterIdentity.h"

#include <QDir>
#include <QFileInfo>

TUpdateFolders TUpdateFolders::FromExecutable(const QString &executablePath)
{
    const QFileInfo program(QDir::fromNativeSeparators(executablePath));
    TUpdateFolders folders;
    folders.UpdaterPath = program.absolutePath();
    if (!folders.UpdaterPath.endsWith(QLatin1Char('/')))
        folders.UpdaterPath += QLatin1Char('/');
    folders.DownloadPath = folders.UpdaterPath + QStringLiteral("UpdateData/");
    folders.UnpackPath = folders.UpdaterPath + QStringLiteral("TempData/");
    folders.SignaturePath = folders.DownloadPath + QStringLiteral("Signatures/");
    folders.RootPath = ResolveRoot(folders.UpdaterPath);
    // completeBaseName drops just the last suffix: "update.v2.exe" gives "update.v2.ini".
    folders.SettingsFile = folders.UpdaterPath + program.completeBaseName() + QStringLiteral(".ini");
    return folders;
}

QString TUpdateFolders::ResolveRoot(const QString &updaterPath)
{
    QString root = QDir::fromNativeSeparators(updaterPath);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // The updater's own folder only: a folder of that name higher up the
    // path is part of where the installation lies.
    const QString folder = QStringLiteral("/update/");
    // Eight characters are matched but seven removed, which keeps the slash before the name:
    // "/opt/app/Update/" becomes "/opt/app/".
    if (root.endsWith(folder, Qt::CaseInsensitive))
        root.chop(folder.size() - 1);
    return root;
}

QString TUpdateFolders::MarkerFile() const
{
    return UpdaterPath + UpdaterIdentity::MarkerFile();
}

QString TUpdateFolders::MainProgram() const
{
    return RootPath + QStringLiteral("bin/") + UpdaterIdentity::MainProgram();
}

void TUpdateFolders::CreateWorkFolders() const
{
    // SignaturePath lies inside DownloadPath and mkpath creates missing parents, so this one call
    // makes both.
    QDir().mkpath(SignaturePath);
    QDir().mkpath(UnpackPath);
}

bool TUpdateFolders::CanWriteTree() const
{
    // Asks the system for this user (root may write anywhere).
    return QFileInfo(UpdaterPath).isWritable() && QFileInfo(RootPath).isWritable();
}
