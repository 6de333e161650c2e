#pragma once
#include "DataFileKind.h"
#include "TStartup.h"

#include <QList>
#include <QString>
#include <memory>

class IniFile;
class TSysLog;
class TSysPath;

// The program's state apart from any window: Kelvo.ini and KelvoPrt.ini, the
// operations log, the installation's paths, the data-file kinds and the
// settings the Options dialog changes. Every one of them is read and written
// here; the windows show them.
class TSession {
public:
    // The start-up steps that touch files: Kelvo.ini (made empty when
    // missing), the log with its start entry, the paths and the installation
    // record, the kinds of config.ini, the data folder (made when missing)
    // and the report projects in KelvoPrt.ini.
    explicit TSession(const TStartup &startup);
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    const TStartup &Startup() const { return m_startup; }
    IniFile &KelvoIni() const { return *m_kelvoIni; }
    IniFile &PrintIni() const { return *m_printIni; }
    TSysLog &SysLog() const { return *m_log; }
    TSysPath &SysPath() const { return *m_sysPath; }
    const QList<DataFileKind> &Kinds() const { return m_kinds; }

    // [appcfg] "datapath", or the installation's data folder.
    const QString &DataFolder() const { return m_dataFolder; }
    // [appcfg] "treerootname".
    const QString &TreeRootName() const { return m_treeRootName; }
    // [recentfilecount] "count".
    int RecentCount() const;
    // [view] "zoom": the zoom new document windows start at, in percent
    // (50 to 300, 100 when unset); the last one the user chose.
    int ZoomPercent() const;
    void SetZoomPercent(int percent);
    // [view] "picturefit": the picture frame shows the whole picture fitted.
    bool PictureFit() const;
    void SetPictureFit(bool fit);

    // What the Options dialog sets, into Kelvo.ini at once.
    void SetOptions(const QString &dataFolder, const QString &treeRootName, int recentCount);
    // Kelvo.ini as written so far, onto the disk.
    void SaveSettings();

    void LoadKinds(const QString &configIniPath);

private:
    TStartup m_startup;
    std::unique_ptr<IniFile> m_kelvoIni;
    std::unique_ptr<TSysLog> m_log;
    std::unique_ptr<TSysPath> m_sysPath;
    std::unique_ptr<IniFile> m_printIni;
    QList<DataFileKind> m_kinds;
    QString m_dataFolder;
    QString m_treeRootName;
};
