#include "ShellTestSupport.h"

using namespace ShellTest;

// The real program started as a process.
class TestKelvoProcess : public QObject {
    Q_OBJECT
private slots:
    void processStartupWrites();
    void processSecondInstanceEndsSilently();
    void processMakesNoOpenGLContext();
    void processSecondStartHandsOverItsFile();
};

void TestKelvoProcess::processStartupWrites()
{
    InstallTree tree;
    installProgram(tree);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    QTemporaryDir home;
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess kelvo;
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    kelvo.setProcessEnvironment(env);
    kelvo.start(tree.exe(), {});
    QVERIFY(kelvo.waitForFinished(60000));
    QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvo.exitCode(), 0);

    QVERIFY(QFile::exists(tree.bin() + QStringLiteral("Kelvo.ini")));
    QVERIFY(QFileInfo(tree.root() + QStringLiteral("data")).isDir());
    const IniFile print(tree.bin() + QStringLiteral("KelvoPrt.ini"));
    QCOMPARE(print.readSection(QStringLiteral("ravepath")), (QStringList{"dma", "dda"}));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dda")),
             tree.config() + QStringLiteral("dda/rave.rav"));
    const IniFile registry(home.path() + QStringLiteral("/registry.conf"));
    const QString key = QStringLiteral("Software\\Tamrel\\Kelvo");
    QCOMPARE(registry.readString(key, QStringLiteral("SetupPath")), tree.root());
    QCOMPARE(registry.readString(key, QStringLiteral("Version")), QStringLiteral("2.0.0"));
    QCOMPARE(operations(tree.logLines()), (QStringList{"启动", "退出"}));
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/dialogs.jsonl")));
}

void TestKelvoProcess::processSecondInstanceEndsSilently()
{
    InstallTree first;
    installProgram(first);
    InstallTree second;
    installProgram(second);
    QTemporaryDir home;
    // The test and both programs share the user's runtime folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(first.exe(), {});
    QVERIFY(running.waitForStarted());
    PlatformLinux platform;
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);

    // A second start, even from another installation, ends at once.
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(second.exe(), {});
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(!QFile::exists(second.log()));
    QVERIFY(!QFile::exists(second.bin() + QStringLiteral("Kelvo.ini")));
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/dialogs.jsonl")));
    QCOMPARE(running.state(), QProcess::Running);

    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 0);
    QCOMPARE(operations(first.logLines()), (QStringList{"启动", "退出"}));

    // With the first gone, a new start runs.
    QProcess later;
    QProcessEnvironment exitEnv = env;
    exitEnv.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    later.setProcessEnvironment(exitEnv);
    later.start(second.exe(), {});
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(operations(second.logLines()), (QStringList{"启动", "退出"}));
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
    InstallTree tree;
    installProgram(tree);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    QTemporaryDir home;
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess kelvo;
    kelvo.setProcessEnvironment(env);
    kelvo.start(tree.exe(), {});
    QVERIFY(kelvo.waitForStarted());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    PlatformLinux platform;
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);
    // Let the first frames be painted before looking.
    QTest::qWait(300);
    const QStringList libraries = mappedLibraries(kelvo.processId());
    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    QVERIFY(kelvo.waitForFinished(30000));
    QCOMPARE(kelvo.exitCode(), 0);

    QVERIFY2(libraries.filter(QStringLiteral("libQt6Widgets")).size() == 1, "the mappings were not read");
    const QStringList glMarks{QStringLiteral("xcbglintegrations"), QStringLiteral("_dri.so"),
                              QStringLiteral("libGLX_"), QStringLiteral("libEGL_"), QStringLiteral("WebEngine"),
                              QStringLiteral("libQt6OpenGL")};
    for (const QString &mark : glMarks)
        QVERIFY2(libraries.filter(mark).isEmpty(), qPrintable(libraries.filter(mark).join(QLatin1Char(' '))));
}

void TestKelvoProcess::processSecondStartHandsOverItsFile()
{
    InstallTree first;
    installProgram(first);
    // The shipped kinds, so that the handed file opens for real.
    const QString staged = QStringLiteral(KELVO_STAGE_DIR) + QStringLiteral("/config");
    QDir().rmdir(first.config());
    QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), staged, first.config()}) == 0);
    InstallTree second;
    installProgram(second);
    QTemporaryDir home;
    const QString file = home.path() + QStringLiteral("/申请 表.dda");
    QVERIFY(QFile::copy(QStringLiteral(KELVO_STAGE_DIR) + QStringLiteral("/data/sample-drug.dda"), file));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(first.exe(), {});
    QVERIFY(running.waitForStarted());
    PlatformLinux platform;
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);

    // Started from another folder with a relative name, as a file manager may.
    // The second hand-over of the same file finds it open, as Open would.
    for (int start = 0; start < 2; ++start) {
        QProcess again;
        again.setProcessEnvironment(env);
        again.setWorkingDirectory(home.path());
        again.start(second.exe(), {QFileInfo(file).fileName()});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(!QFile::exists(second.log()));
        QCOMPARE(running.state(), QProcess::Running);
    }
    const QString record = home.path() + QStringLiteral("/dialogs.jsonl");
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(readBytes(record)).contains(QStringLiteral("文件已经打开！")), 30000);

    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    QVERIFY(running.waitForFinished(30000));
    const QStringList lines = first.logLines();
    int opened = 0;
    for (const QString &line : lines)
        opened += operationOf(line) == QStringLiteral("打开") && line.contains(file) ? 1 : 0;
    QVERIFY2(opened == 1, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromUtf8(readBytes(record)).count(QLatin1Char('\n')), 1);
}

KELVO_REGISTER_TEST(TestKelvoProcess)
#include "TestKelvoProcess.moc"
