/*
 * Sets up the program's state in one fixed order and then hands it out. The constructor opens the
 * settings file and the log beside the executable, resolves the installation folders, and then
 * uses those folders for the kinds, the data folder and the print settings. Zoom, picture fit and
 * recent count are asked of the settings object at each call, while the data folder and the tree
 * root name are also held in members.
 */
#include "TSession.h"

#include "FilePlaces.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "Platform.h"
#include "TAppSettings.h"
#include "TRavePaths.h"
#include "TRecentFiles.h"
#include "TSysLog.h"
#include "TSysPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The registry record's "Version" value: fixed, not the program's version.
const QString RegistryRecordVersion = QStringLiteral("2.0.0");
const QString AppSection = QStringLiteral("appcfg");
const QString RecentSection = QStringLiteral("recentfilecount");

void createEmptyFile(const QString &path)
{
    // Opening with WriteOnly truncates, so an existing file must be left alone here or its
    // settings would be lost.
    if (QFileInfo::exists(path))
        return;
    // A folder without write access still lets the program run.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

} // namespace

TSession::TSession(const TStartup &startup) : m_startup(startup)
{
    const FilePlaces &places = FilePlaces::current();
    const QString settingsPath = places.programFile(m_startup.BesideExecutable(QStringLiteral(".ini")));
    createEmptyFile(settingsPath);
    m_kelvoIni = std::make_unique<IniFile>(settingsPath);

    m_log = std::make_unique<TSysLog>(places.programFile(m_startup.BesideExecutable(QStringLiteral(".log"))));
    m_log->WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));

    m_sysPath = std::make_unique<TSysPath>(TSysPath::ResolveRoot(m_startup.executablePath));
    Platform::instance().registerInstallation(m_sysPath->RootPath, RegistryRecordVersion);

    // Needs m_sysPath already set, because LoadKinds also takes ConfigPath from it; the report
    // projects written further down need the kinds loaded here.
    LoadKinds(m_sysPath->ConfigPath + QStringLiteral("config.ini"));

    // A read-only installation's default data folder is the user's own.
    m_sysPath->DataPath = places.prepareDataFolder(m_sysPath->DataPath);
    // A data folder that cannot be made shows up as an empty tree, not a message.
    QDir().mkpath(m_sysPath->DataPath);

    // Comes after prepareDataFolder may have replaced DataPath, so the fallback passed here is the
    // prepared folder.
    m_dataFolder = TAppSettings::DataFolder(*m_kelvoIni, m_sysPath->DataPath);
    m_treeRootName = TAppSettings::TreeRootName(*m_kelvoIni);

    m_printIni = std::make_unique<IniFile>(places.programFile(m_sysPath->BinPath + QStringLiteral("KelvoPrt.ini")));
    try {
        TRavePaths::Write(*m_printIni, m_kinds);
    } catch (const KelvoError &) {
        // A read-only installation still runs; printing reports its own failure.
    }
}

TSession::~TSession() = default;

void TSession::LoadKinds(const QString &configIniPath)
{
    m_kinds = DataFileKind::LoadList(configIniPath, m_sysPath->ConfigPath);
}

namespace {
const QString ViewSection = QStringLiteral("view");
}

int TSession::ZoomPercent() const
{
    // Bounded on reading as well, since the file may hold any number: 1000 is returned as 300 and
    // 10 as 50.
    return qBound(50, m_kelvoIni->readInteger(ViewSection, QStringLiteral("zoom"), 100), 300);
}

void TSession::SetZoomPercent(int percent)
{
    percent = qBound(50, percent, 300);
    if (percent != ZoomPercent())
        m_kelvoIni->writeInteger(ViewSection, QStringLiteral("zoom"), percent);
}

bool TSession::PictureFit() const
{
    return m_kelvoIni->readInteger(ViewSection, QStringLiteral("picturefit"), 0) != 0;
}

void TSession::SetPictureFit(bool fit)
{
    if (fit != PictureFit())
        m_kelvoIni->writeInteger(ViewSection, QStringLiteral("picturefit"), fit ? 1 : 0);
}

int TSession::RecentCount() const
{
    return TRecentFiles(*m_kelvoIni).Limit();
}

void TSession::SetOptions(const QString &dataFolder, const QString &treeRootName, int recentCount)
{
    // Member and settings entry change together, so DataFolder() and TreeRootName() give the new
    // values at once; the recent count has no member to update.
    m_dataFolder = dataFolder;
    m_kelvoIni->writeString(AppSection, QStringLiteral("datapath"), m_dataFolder);
    m_treeRootName = treeRootName;
    m_kelvoIni->writeString(AppSection, QStringLiteral("treerootname"), m_treeRootName);
    m_kelvoIni->writeInteger(RecentSection, QStringLiteral("count"), recentCount);
}

void TSession::SaveSettings()
{
    m_kelvoIni->updateFile();
}
