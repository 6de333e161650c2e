#include "ShellTestSupport.h"

#include <QStandardPaths>

using namespace ShellTest;

namespace {

// The real program in the tree, with the two kinds of two_kinds.ini.
void installKelvo(InstallationTree &tree)
{
    tree.installProgram(QStringLiteral(KELVO_PROGRAM));
    tree.useConfig(QStringLiteral("two_kinds.ini"));
}

// The environment of a program of its own: the tree's home and runtime folder.
QProcessEnvironment ownEnvironment(const InstallationTree &tree)
{
    QProcessEnvironment env = programEnvironment(tree.home());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tree.home() + QStringLiteral("/runtime"));
    return env;
}

// Starts the program and waits for its main window to be published.
void startAndWaitForWindow(QProcess &process, const InstallationTree &tree, const QProcessEnvironment &env,
                           PlatformLinux &platform)
{
    process.setProcessEnvironment(env);
    process.start(tree.executable(), {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);
}

// Closes the main window through its identity and waits for the end.
void closeAndWait(QProcess &process, PlatformLinux &platform)
{
    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
}

// Two installations of the real program whose starts share the test's
// runtime folder (and so its single-instance lock and window endpoints) and
// the first one's home; the first one is started and left running.
struct TwoInstallations {
    InstallationTree first {InstallationTree::Empty};
    InstallationTree second {InstallationTree::Empty};
    QProcessEnvironment env;
    QProcess running;
    PlatformLinux platform;

    TwoInstallations()
    {
        first.installProgram(QStringLiteral(KELVO_PROGRAM));
        second.installProgram(QStringLiteral(KELVO_PROGRAM));
        env = programEnvironment(first.home());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    }
    // Starts the first one and waits for its window.
    void startFirst() { startAndWaitForWindow(running, first, env, platform); }
};

} // namespace

// The real program started as a process.
class TestKelvoProcess : public QObject {
    Q_OBJECT
private slots:
    void processStartupWrites();
    void processSecondInstanceEndsSilently();
    void processMakesNoOpenGLContext();
    void processSecondStartHandsOverItsFile();
    void processClosedWhileTheLogViewerIsOpen();
    void processSameTreeFromAnotherRuntimeFolder();
};

void TestKelvoProcess::processStartupWrites()
{
    InstallationTree tree(InstallationTree::Empty);
    installKelvo(tree);
    const QString home = tree.home();

    QProcess kelvo;
    QProcessEnvironment env = ownEnvironment(tree);
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    kelvo.setProcessEnvironment(env);
    kelvo.start(tree.executable(), {});
    QVERIFY(kelvo.waitForFinished(60000));
    QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvo.exitCode(), 0);

    QVERIFY(QFile::exists(tree.kelvoIni()));
    QVERIFY(QFileInfo(tree.data()).isDir());
    const IniFile print(tree.bin() + QStringLiteral("KelvoPrt.ini"));
    QCOMPARE(print.readSection(QStringLiteral("ravepath")), (QStringList{"dma", "dda"}));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dda")),
             tree.config() + QStringLiteral("dda/rave.rav"));
    const IniFile registry(home + QStringLiteral("/registry.conf"));
    const QString key = QStringLiteral("Software\\Tamrel\\Kelvo");
    QCOMPARE(registry.readString(key, QStringLiteral("SetupPath")), tree.root());
    QCOMPARE(registry.readString(key, QStringLiteral("Version")), QStringLiteral("2.0.0"));
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "退出"}));
    QVERIFY(!QFile::exists(home + QStringLiteral("/dialogs.jsonl")));
}

void TestKelvoProcess::processSecondInstanceEndsSilently()
{
    TwoInstallations trees;
    const InstallationTree &first = trees.first;
    const InstallationTree &second = trees.second;
    const QString home = first.home();

    trees.startFirst();
    if (QTest::currentTestFailed())
        return;

    // A second start, even from another installation, ends at once.
    QProcess again;
    again.setProcessEnvironment(trees.env);
    again.start(second.executable(), {});
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(!QFile::exists(second.log()));
    QVERIFY(!QFile::exists(second.kelvoIni()));
    QVERIFY(!QFile::exists(home + QStringLiteral("/dialogs.jsonl")));
    QCOMPARE(trees.running.state(), QProcess::Running);

    closeAndWait(trees.running, trees.platform);
    QCOMPARE(operations(logLines(first)), (QStringList{"启动", "退出"}));

    // With the first gone, a new start runs.
    QProcess later;
    QProcessEnvironment exitEnv = trees.env;
    exitEnv.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    later.setProcessEnvironment(exitEnv);
    later.start(second.executable(), {});
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(operations(logLines(second)), (QStringList{"启动", "退出"}));
}

// Kelvo draws with the raster engine. An OpenGL context made at start (by
// Qt::AA_ShareOpenGLContexts, which linking Qt WebEngine also turns on) costs
// tens of milliseconds and tens of megabytes on an X desktop; it shows as the
// GL driver and Qt's GLX integration mapped into the process.
void TestKelvoProcess::processMakesNoOpenGLContext()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    VirtualDisplay x;
    if (x.display().isEmpty())
        QSKIP("Xvfb is not installed");
    InstallationTree tree(InstallationTree::Empty);
    installKelvo(tree);
    const QString runtime = tree.home() + QStringLiteral("/runtime");
    QProcessEnvironment env = ownEnvironment(tree);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display());

    // The program's window endpoints lie in its own runtime folder.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    auto restore = qScopeGuard([&oldRuntime] { qputenv("XDG_RUNTIME_DIR", oldRuntime); });
    QProcess kelvo;
    PlatformLinux platform;
    startAndWaitForWindow(kelvo, tree, env, platform);
    if (QTest::currentTestFailed())
        return;
    // Let the first frames be painted before looking.
    QTest::qWait(300);
    const QStringList libraries = mappedLibraries(kelvo.processId());
    closeAndWait(kelvo, platform);

    QVERIFY2(libraries.filter(QStringLiteral("libQt6Widgets")).size() == 1, "the mappings were not read");
    const QStringList glMarks{QStringLiteral("xcbglintegrations"), QStringLiteral("_dri.so"),
                              QStringLiteral("libGLX_"), QStringLiteral("libEGL_"), QStringLiteral("WebEngine"),
                              QStringLiteral("libQt6OpenGL")};
    for (const QString &mark : glMarks)
        QVERIFY2(libraries.filter(mark).isEmpty(), qPrintable(libraries.filter(mark).join(QLatin1Char(' '))));
}

void TestKelvoProcess::processSecondStartHandsOverItsFile()
{
    TwoInstallations trees;
    const InstallationTree &first = trees.first;
    const InstallationTree &second = trees.second;
    // The shipped kinds, so that the handed file opens for real.
    first.copyStaged(QStringLiteral("config"));
    const QString home = first.home();
    const QString file = home + QStringLiteral("/申请 表.dda");
    QVERIFY(QFile::copy(QStringLiteral(KELVO_STAGE_DIR) + QStringLiteral("/data/sample-drug.dda"), file));

    trees.startFirst();
    if (QTest::currentTestFailed())
        return;

    // Started from another folder with a relative name, as a file manager may.
    // The second hand-over of the same file finds it open, as Open would.
    for (int start = 0; start < 2; ++start) {
        QProcess again;
        again.setProcessEnvironment(trees.env);
        again.setWorkingDirectory(home);
        again.start(second.executable(), {QFileInfo(file).fileName()});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(!QFile::exists(second.log()));
        QCOMPARE(trees.running.state(), QProcess::Running);
    }
    const QString record = home + QStringLiteral("/dialogs.jsonl");
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(readFile(record)).contains(QStringLiteral("文件已经打开！")), 30000);

    closeAndWait(trees.running, trees.platform);
    const QStringList lines = logLines(first);
    int opened = 0;
    for (const QString &line : lines)
        opened += operationOf(line) == QStringLiteral("打开") && line.contains(file) ? 1 : 0;
    QVERIFY2(opened == 1, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromUtf8(readFile(record)).count(QLatin1Char('\n')), 1);
}

// xdotool with arguments on the display; its output, "" when it failed.
static QString xdotool(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return QString();
    }
    return tool.exitCode() == 0 ? QString::fromUtf8(tool.readAllStandardOutput()).trimmed() : QString();
}

// The updater's close request while the user reads the log (a window of its
// own, in a loop of its own) ends the whole process, so that the next start,
// the updater's among them, is not turned away by an invisible instance.
void TestKelvoProcess::processClosedWhileTheLogViewerIsOpen()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    VirtualDisplay x;
    InstallationTree tree(InstallationTree::Empty);
    installKelvo(tree);
    QDir().mkpath(tree.home());
    if (x.display().isEmpty() || !x.startWindowManager(tree.home()))
        QSKIP("Xvfb or openbox did not start");
    // Real windows, shown by the window system: no recorder answers them.
    QProcessEnvironment env = ProgramRun::environment(tree.home());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", env.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit());
    auto restore = qScopeGuard([&oldRuntime] { qputenv("XDG_RUNTIME_DIR", oldRuntime); });
    QProcess kelvo;
    PlatformLinux platform;
    startAndWaitForWindow(kelvo, tree, env, platform);
    if (QTest::currentTestFailed())
        return;
    const QString mainWindow = xdotool(x.display(), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                     QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                     QStringLiteral("^Velmarin$")});
    QVERIFY(!mainWindow.isEmpty());
    // Ctrl+L as the user types it, once the window takes input.
    const auto viewerShown = [&x] {
        const QString names = xdotool(x.display(), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("."),
                                                    QStringLiteral("getwindowname"), QStringLiteral("%@")});
        return names.split(QLatin1Char('\n')).contains(QStringLiteral("查看日志"));
    };
    xdotool(x.display(), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                          mainWindow.split(QLatin1Char('\n')).first()});
    for (int attempt = 0; attempt < 10 && !viewerShown(); ++attempt) {
        xdotool(x.display(), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+l")});
        if (QTest::qWaitFor(viewerShown, 1000))
            break;
    }
    QVERIFY2(viewerShown(), "the log viewer did not come up");

    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    QVERIFY2(kelvo.waitForFinished(30000), "the process outlived its main window");
    QCOMPARE(kelvo.exitCode(), 0);
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "查看", "退出"}));

    QProcess again;
    QProcessEnvironment exitEnv = env;
    exitEnv.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    again.setProcessEnvironment(exitEnv);
    again.start(tree.executable(), {});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "查看", "退出", "启动", "退出"}));
}

// Two starts of one tree whose runtime folders differ (another session, a
// changed XDG_RUNTIME_DIR) do not both run on its Kelvo.ini, log and data.
void TestKelvoProcess::processSameTreeFromAnotherRuntimeFolder()
{
    InstallationTree tree(InstallationTree::Empty);
    installKelvo(tree);
    const QProcessEnvironment env = ownEnvironment(tree);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", env.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit());
    auto restore = qScopeGuard([&oldRuntime] { qputenv("XDG_RUNTIME_DIR", oldRuntime); });
    QProcess first;
    PlatformLinux platform;
    startAndWaitForWindow(first, tree, env, platform);
    if (QTest::currentTestFailed())
        return;
    const QByteArray settings = readFile(tree.kelvoIni());

    QProcess second;
    QProcessEnvironment otherEnv = env;
    otherEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), tree.home() + QStringLiteral("/other-runtime"));
    second.setProcessEnvironment(otherEnv);
    second.start(tree.executable(), {});
    QVERIFY2(second.waitForFinished(30000), "a second program runs on the same files");
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(readFile(tree.kelvoIni()), settings);

    closeAndWait(first, platform);
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "退出"}));
    // With the first gone, a start from the other runtime folder runs.
    QProcess later;
    otherEnv.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    later.setProcessEnvironment(otherEnv);
    later.start(tree.executable(), {});
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "退出", "启动", "退出"}));
}

KELVO_REGISTER_TEST(TestKelvoProcess)
#include "TestKelvoProcess.moc"
