#pragma once
// What the shell's test classes share: the fake platform and the helpers
// around the main window, its log and the real program.
#include "DialogScript.h"
#include "InstallationTree.h"
#include "LogOperations.h"
#include "MainWindowRun.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "DataFileKind.h"
#include "DateText.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "Platform.h"
#include "PlatformLinux.h"
#include "TAppSettings.h"
#include "TAppStyle.h"
#include "TFrmMain.h"
#include "TFrmViewLog.h"
#include "TRavePaths.h"
#include "TStatusHint.h"
#include "TSysLog.h"
#include "TSysPath.h"
#include "TTreeRootProxy.h"
#include "TextCodec.h"
#include "VirtualDisplay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileOpenEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>

namespace ShellTest {

// The operating system as the tests want it: no registry, a chosen language.
class FakePlatform : public Platform {
public:
    static inline FakePlatform *current = nullptr;
    bool chinese = true;
    QStringList registered;

    void registerInstallation(const QString &rootPath, const QString &version) override
    {
        registered << rootPath + QLatin1Char('|') + version;
    }
    bool isSimplifiedChineseSystem() override { return chinese; }
    void publishWindow(QWidget *, const QString &, const QString &) override {}
    void withdrawWindow(QWidget *) override {}
    bool findWindow(const QString &, const QString &) override { return false; }
    bool sendClose(const QString &, const QString &) override { return false; }
    bool postClose(const QString &, const QString &) override { return false; }
};

using MainWindowRun::startupIn;
using MainWindowRun::sessionIn;

inline QStringList logLines(const InstallationTree &tree)
{
    return TSysLog::ReadLines(tree.log());
}

inline QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// A main window whose document hooks are observed.
class ObservedMain : public TFrmMain {
public:
    using TFrmMain::TFrmMain;
    QStringList opened;
    bool allowClose = true;
    bool OpenDataFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    bool CanCloseDocuments() override { return allowClose; }
};

// The environment of the real program started as a process: that of every
// program a test starts, its dialogs recorded in home/dialogs.jsonl.
inline QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = ProgramRun::environment(home);
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), home + QStringLiteral("/dialogs.jsonl"));
    return env;
}

// The shared objects a running process has mapped, one path a line.
inline QStringList mappedLibraries(qint64 pid)
{
    QStringList paths;
    const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(pid));
    for (const QByteArray &line : maps.split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            paths << QString::fromLocal8Bit(line.mid(slash));
    }
    paths.removeDuplicates();
    return paths;
}

} // namespace ShellTest
