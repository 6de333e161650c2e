#pragma once
#include <QString>

// The installation folders, all ending with "/". Built from the root alone;
// the sub-folders are the root plus their fixed names.
class TSysPath {
public:
    explicit TSysPath(const QString &rootPath);

    // The installation root of an executable: its folder (with the trailing
    // separator) with every "/kelvo/bin/" removed, matched without regard to
    // case while the path keeps its own case, followed by "/kelvo/" (spelt
    // as the folder the executable lies in, when that is the "kelvo/bin/").
    static QString ResolveRoot(const QString &executablePath);

    QString RootPath;
    QString BinPath;
    QString ConfigPath;
    QString HelpPath;
    QString DataPath;
    QString UpdatePath;
};
