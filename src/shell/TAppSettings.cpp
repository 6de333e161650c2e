/*
 * Looks up two settings in an open ini file, each with a fallback value.
 */
#include "TAppSettings.h"

#include "IniFile.h"

#include <QFileInfo>

QString TAppSettings::DataFolder(const IniFile &ini, const QString &dataPath)
{
    const QString folder = ini.readString(QStringLiteral("appcfg"), QStringLiteral("datapath"), dataPath);
    // The folder is checked at each call; a plain file of that name also falls back to dataPath.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return dataPath;
    return folder;
}

QString TAppSettings::TreeRootName(const IniFile &ini)
{
    return ini.readString(QStringLiteral("appcfg"), QStringLiteral("treerootname"),
                          QStringLiteral("数据文件"));
}
