#include "TSysPath.h"

#include <QDir>

TSysPath::TSysPath(const QString &rootPath)
    : RootPath(rootPath)
    , BinPath(rootPath + QStringLiteral("bin/"))
    , ConfigPath(rootPath + QStringLiteral("config/"))
    , HelpPath(rootPath + QStringLiteral("help/"))
    , DataPath(rootPath + QStringLiteral("data/"))
    , UpdatePath(rootPath + QStringLiteral("update/"))
{
}

QString TSysPath::ResolveRoot(const QString &executablePath)
{
    const QString native = QDir::fromNativeSeparators(executablePath);
    const int cut = native.lastIndexOf(QLatin1Char('/'));
    QString folder = cut >= 0 ? native.left(cut + 1) : QString();
    // Re-casing the path would name another folder on a case-sensitive disk:
    // only the match ignores case, and the root keeps the spelling of the
    // installation folder it stands for.
    const QString binFolder = QStringLiteral("/kelvo/bin/");
    QString rootName = QStringLiteral("kelvo");
    if (folder.endsWith(binFolder, Qt::CaseInsensitive))
        rootName = folder.mid(folder.size() - binFolder.size() + 1, rootName.size());
    folder.remove(binFolder, Qt::CaseInsensitive);
    return folder + QLatin1Char('/') + rootName + QLatin1Char('/');
}
