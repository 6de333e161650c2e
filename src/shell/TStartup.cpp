/*
 * Takes the program's path and arguments from Qt and derives file paths from them.
 */
#include "TStartup.h"

#include <QCoreApplication>
#include <QFileInfo>

TStartup TStartup::FromApplication()
{
    TStartup startup;
    startup.executablePath = QCoreApplication::applicationFilePath();
    startup.arguments = QCoreApplication::arguments().mid(1);
    return startup;
}

QString TStartup::BesideExecutable(const QString &extension) const
{
    const QFileInfo info(executablePath);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, and a leading one starts no extension: with ".ini", kelvo.1.exe
    // gives kelvo.1.ini and .kelvo gives .kelvo.ini.
    const QString stem = dot > 0 ? name.left(dot) : name;
    // Without a slash cut is -1, and the folder part is empty.
    const int cut = executablePath.lastIndexOf(QLatin1Char('/'));
    return executablePath.left(cut + 1) + stem + extension;
}

QString TStartup::CommandLineFile() const
{
    if (arguments.size() != 1)
        return QString();
    const QFileInfo info(arguments.first());
    return info.isFile() ? info.absoluteFilePath() : QString();
}
