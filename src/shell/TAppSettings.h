#pragma once
#include <QString>

class IniFile;

// The main window's settings from [appcfg] of Kelvo.ini.
class TAppSettings {
public:
    // [appcfg] "datapath"; dataPath when it is blank or names no existing folder.
    static QString DataFolder(const IniFile &ini, const QString &dataPath);
    // [appcfg] "treerootname", "数据文件" when absent.
    static QString TreeRootName(const IniFile &ini);
};
