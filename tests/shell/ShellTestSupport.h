#pragma once
// What the shell's test classes share: the fake platform, the dialog script,
// the throw-away installation trees and the helpers around them.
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

inline const QString Fixtures = QStringLiteral(KELVO_FIXTURES);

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

// Records every dialog and answers through a handler the test sets.
struct DialogScript {
    QList<Dialogs::Request> seen;
    std::function<Dialogs::Reply(const Dialogs::Request &, QDialog *)> handler;

    DialogScript()
    {
        Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *modal) {
            seen.append(request);
            return handler ? handler(request, modal) : Dialogs::Reply{};
        });
    }
    ~DialogScript() { Dialogs::setResponder({}); }

    QList<Dialogs::Request> ofKind(Dialogs::Kind kind) const
    {
        QList<Dialogs::Request> found;
        for (const Dialogs::Request &r : seen)
            if (r.kind == kind)
                found << r;
        return found;
    }
};

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray fixture(const QString &name)
{
    return readBytes(Fixtures + QLatin1Char('/') + name);
}

// A temporary installation tree: <tmp>/kelvo/{bin,config,...}.
struct InstallTree {
    QTemporaryDir dir;
    QString root() const { return dir.path() + QStringLiteral("/kelvo/"); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString exe() const { return bin() + QStringLiteral("Kelvo"); }
    QString log() const { return bin() + QStringLiteral("Kelvo.log"); }

    InstallTree()
    {
        QDir().mkpath(bin());
        QDir().mkpath(config());
    }
    void useConfig(const QString &fixtureName) const
    {
        writeBytes(config() + QStringLiteral("config.ini"), fixture(fixtureName));
    }
    TStartup startup(const QStringList &arguments = {}) const
    {
        TStartup s;
        s.executablePath = exe();
        s.arguments = arguments;
        s.animateClose = false;
        return s;
    }
    QStringList logLines() const { return TSysLog::ReadLines(log()); }
};

inline QString operationOf(const QString &line)
{
    // The operation starts after 12 + 13 bytes.
    const QByteArray bytes = TextCodec::encode(line);
    return TextCodec::decode(bytes.mid(25, 12)).trimmed();
}

inline QStringList operations(const QStringList &lines)
{
    QStringList ops;
    for (const QString &line : lines)
        ops << operationOf(line);
    return ops;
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

// The environment of the real program started as a process.
inline QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("KELVO_REGISTRY_FILE"), home + QStringLiteral("/registry.conf"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), home + QStringLiteral("/dialogs.jsonl"));
    env.remove(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"));
    return env;
}

inline void installProgram(const InstallTree &tree)
{
    QFile::remove(tree.exe());
    QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM), tree.exe()));
    QFile::setPermissions(tree.exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The shared objects a running process has mapped, one path a line.
inline QStringList mappedLibraries(qint64 pid)
{
    QStringList paths;
    const QByteArray maps = readBytes(QStringLiteral("/proc/%1/maps").arg(pid));
    for (const QByteArray &line : maps.split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            paths << QString::fromLocal8Bit(line.mid(slash));
    }
    paths.removeDuplicates();
    return paths;
}

} // namespace ShellTest
