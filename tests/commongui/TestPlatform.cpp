/*
 * Checks the Linux side of the platform layer: the record of an installation, the test for a
 * Simplified Chinese system, and finding, closing and handing files to windows by class name and
 * title. Windows of other programs are played by HelperProcess, whose output lines (READY,
 * REFUSED, CLOSING) tell a test how far the helper has come; other tests publish a window of this
 * process. A published window is reached through an endpoint file named by its class and title,
 * until it is closed, withdrawn or destroyed. The environment and the current FilePlaces are
 * shared by the whole process, so tests that change them also put them back.
 */
#include "TestRegistry.h"

#include "HelperProcess.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "PlatformLinux.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// The windows here share this class name and are told apart by title, a different one in each test
// that publishes or starts one.
const QString UpdaterClass = QStringLiteral("TForm1");
// The dash is a full-width character and part of the title; the search for "Velmarin" alone must
// not match it.
const QString UpdaterTitle = QStringLiteral("Velmarin－在线更新");

// Helper arguments for a window that refuses `refusals` closes, each after delayMs.
QStringList windowArguments(const QString &title, int refusals, int delayMs = 0,
                            bool crash = false)
{
    // The helper takes its arguments by position: a window refusing one close after three seconds
    // is window, class, title, 1, 3000.
    QStringList arguments{QStringLiteral("window"), UpdaterClass, title,
                          QString::number(refusals), QString::number(delayMs)};
    if (crash)
        arguments << QStringLiteral("crash");
    return arguments;
}

// A window of this process that counts the close requests it accepts and
// records the files handed to it.
class CountingWindow : public QWidget {
public:
    int closes = 0;
    QStringList opened;
    QByteArrayList tokens;   // the activation token at each hand-over

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::FileOpen) {
            // Returning true ends the event here, so it does not go on to QWidget.
            opened << static_cast<QFileOpenEvent *>(event)->file();
            // Reads the variable while the event is being handled, which is when a window would
            // use the token to come to the front.
            tokens << qgetenv("XDG_ACTIVATION_TOKEN");
            return true;
        }
        return QWidget::event(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    // A value left behind would redirect registryFilePath in the tests that follow. This runs
    // after a failed test too.
    void cleanup() { qunsetenv("KELVO_REGISTRY_FILE"); }

    void registryRecordWritten();
    void registryFailureIgnored();
    void simplifiedChineseLanguage_data();
    void simplifiedChineseLanguage();
    void instanceIsThisPlatform();
    void simplifiedChineseSystem_data();
    void simplifiedChineseSystem();

    void findAndSendCloseAcrossProcesses();
    void sendCloseWaitsForSlowAnswer();
    void sendCloseFailsWhenPeerVanishes();
    void postCloseDoesNotWait();
    void deadEndpointIsNotFound();
    void windowOfThisProcess();
    void openFileHandedToWindow_data();
    void openFileHandedToWindow();
    void userRecordOfReadOnlyInstallation();
};

void TestPlatform::registryRecordWritten()
{
    QTemporaryDir dir;
    // Neither etc nor Tamrel exists below the temporary folder, so registerInstallation has to
    // make them.
    const QString path = dir.filePath(QStringLiteral("etc/Tamrel/Kelvo.conf"));
    qputenv("KELVO_REGISTRY_FILE", QFile::encodeName(path));
    QCOMPARE(PlatformLinux::registryFilePath(), path);
    PlatformLinux platform;
    platform.registerInstallation(QStringLiteral("/opt/应用/kelvo/"), QStringLiteral("2.0.0"));
    IniFile record(path);
    // The section is spelt like a registry key; the backslashes are part of its name.
    const QString section = QStringLiteral("Software\\Tamrel\\Kelvo");
    QCOMPARE(record.readString(section, QStringLiteral("SetupPath")), QStringLiteral("/opt/应用/kelvo/"));
    QCOMPARE(record.readString(section, QStringLiteral("Version")), QStringLiteral("2.0.0"));
    // Written at every start: a second start replaces the values.
    platform.registerInstallation(QStringLiteral("/srv/kelvo/"), QStringLiteral("2.0.0"));
    // Read through the same record object as before, so the check also needs IniFile to notice
    // that the file has changed.
    QCOMPARE(record.readString(section, QStringLiteral("SetupPath")), QStringLiteral("/srv/kelvo/"));
    // Still the two keys SetupPath and Version: the second start replaced them and added none.
    QCOMPARE(record.readSection(section).size(), 2);
}

void TestPlatform::registryFailureIgnored()
{
    QTemporaryDir dir;
    // A plain file where the folder should be: unwritable even for root.
    const QString blocker = dir.filePath(QStringLiteral("etc"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/Tamrel/Kelvo.conf");
    qputenv("KELVO_REGISTRY_FILE", QFile::encodeName(path));
    PlatformLinux platform;
    // The call returns nothing to check; an exception escaping from it would fail the test.
    platform.registerInstallation(QStringLiteral("/opt/kelvo/"), QStringLiteral("2.0.0"));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(QFileInfo(blocker).isFile());
}

void TestPlatform::simplifiedChineseLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("simplified");
    // Without script or region the language counts as simplified.
    QTest::newRow("zh") << "zh" << true;
    QTest::newRow("zh-CN") << "zh-CN" << true;
    QTest::newRow("zh_CN") << "zh_CN" << true;
    QTest::newRow("zh-Hans") << "zh-Hans" << true;
    // The script outranks the region: Hans makes this one simplified, while zh-HK alone is not.
    QTest::newRow("zh-Hans-HK") << "zh-Hans-HK" << true;
    QTest::newRow("zh-SG") << "zh-SG" << true;
    QTest::newRow("zh-TW") << "zh-TW" << false;
    QTest::newRow("zh-HK") << "zh-HK" << false;
    QTest::newRow("zh-Hant") << "zh-Hant" << false;
    QTest::newRow("en-US") << "en-US" << false;
    QTest::newRow("ja-JP") << "ja-JP" << false;
    QTest::newRow("C") << "C" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPlatform::simplifiedChineseLanguage()
{
    QFETCH(QString, language);
    QFETCH(bool, simplified);
    QCOMPARE(PlatformLinux::isSimplifiedChineseLanguage(language), simplified);
}

void TestPlatform::instanceIsThisPlatform()
{
    // The pointer form of dynamic_cast gives null on a mismatch, so a wrong type fails the check
    // instead of throwing.
    QVERIFY(dynamic_cast<PlatformLinux *>(&Platform::instance()) != nullptr);
}

// The system's language as a program started in that environment sees it
// (the process reads its locale once, at its first use).
void TestPlatform::simplifiedChineseSystem_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("simplified");
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << "" << true;
    QTest::newRow("zh_SG") << "zh_SG.UTF-8" << "" << true;
    QTest::newRow("zh_TW") << "zh_TW.UTF-8" << "" << false;
    QTest::newRow("en_US") << "en_US.UTF-8" << "" << false;
    QTest::newRow("C") << "C" << "" << false;
    // LANGUAGE is a list in order of preference, and its first entry outweighs the locale:
    // zh_CN:en makes an English locale simplified, and the next row shows the reverse.
    QTest::newRow("English locale, Chinese messages first") << "en_US.UTF-8" << "zh_CN:en" << true;
    QTest::newRow("Chinese locale, English messages first") << "zh_CN.UTF-8" << "en_US:zh_CN" << false;
}

void TestPlatform::simplifiedChineseSystem()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(bool, simplified);
    HelperProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    // LC_ALL overrides LANG and LC_MESSAGES, so a value inherited from the session would hide the
    // row's language if only LANG were set.
    env.insert(QStringLiteral("LC_ALL"), lang);
    env.insert(QStringLiteral("LC_MESSAGES"), lang);
    // An inherited LANGUAGE would outweigh the locale under test, so rows without one remove it.
    if (language.isEmpty())
        env.remove(QStringLiteral("LANGUAGE"));
    else
        env.insert(QStringLiteral("LANGUAGE"), language);
    // Has to come before start, since a process receives its environment when it is launched.
    helper.process().setProcessEnvironment(env);
    QVERIFY(helper.start({QStringLiteral("language")}));
    QCOMPARE(helper.nextLine(), simplified ? QStringLiteral("SIMPLIFIED") : QStringLiteral("OTHER"));
    QVERIFY(helper.waitForExit());
}

void TestPlatform::findAndSendCloseAcrossProcesses()
{
    PlatformLinux platform;
    HelperProcess updater;
    // This helper refuses the first close and accepts the second, which gives the two halves of
    // the test.
    QVERIFY(updater.start(windowArguments(UpdaterTitle, 1)));
    // Waiting for READY matters: before it the helper may not have published its window, and
    // findWindow could miss it.
    QCOMPARE(updater.nextLine(), QStringLiteral("READY"));

    QVERIFY(platform.findWindow(UpdaterClass, UpdaterTitle));
    // Without a class name the title alone finds it, as on Windows.
    QVERIFY(platform.findWindow(QString(), UpdaterTitle));
    // Once a class is given, class and title both have to match; each of these two lines gets one
    // of them wrong.
    QVERIFY(!platform.findWindow(QStringLiteral("TFrmMain"), UpdaterTitle));
    QVERIFY(!platform.findWindow(UpdaterClass, QStringLiteral("Velmarin")));

    // The first close is refused: the window stays and can still be found.
    QVERIFY(platform.sendClose(UpdaterClass, UpdaterTitle));
    // sendClose was true although the window refused: it tells that the window answered, not that
    // it closed.
    QCOMPARE(updater.nextLine(), QStringLiteral("REFUSED"));
    QCOMPARE(updater.process().state(), QProcess::Running);
    QVERIFY(platform.findWindow(UpdaterClass, UpdaterTitle));

    // The second, by title alone, is accepted; the answer comes before the
    // program has ended, and the window is no longer found by either name.
    QVERIFY(platform.sendClose(QString(), UpdaterTitle));
    QCOMPARE(updater.nextLine(), QStringLiteral("CLOSING"));
    QVERIFY(!platform.findWindow(UpdaterClass, UpdaterTitle));
    QVERIFY(!platform.findWindow(QString(), UpdaterTitle));
    // Only after the exit does the last pair of checks apply: a window whose program is gone is
    // not found, and sendClose gives false.
    QVERIFY(updater.waitForExit());
    QCOMPARE(updater.process().exitCode(), 0);
    QVERIFY(!platform.findWindow(UpdaterClass, UpdaterTitle));
    QVERIFY(!platform.sendClose(UpdaterClass, UpdaterTitle));
}

void TestPlatform::sendCloseWaitsForSlowAnswer()
{
    // A window that takes longer than any short timeout to decide, as one
    // asking whether to save its documents does.
    PlatformLinux platform;
    const QString title = QStringLiteral("Velmarin");
    HelperProcess kelvo;
    QVERIFY(kelvo.start(windowArguments(title, 1, 3000)));
    QCOMPARE(kelvo.nextLine(), QStringLiteral("READY"));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(platform.sendClose(UpdaterClass, title));
    // The helper takes 3000 ms to decide, so at least 2500 ms shows that sendClose waited for the
    // answer, with half a second to spare for timing differences.
    QVERIFY2(elapsed.elapsed() >= 2500, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(kelvo.nextLine(), QStringLiteral("REFUSED"));
    QVERIFY(platform.findWindow(UpdaterClass, title));
}

void TestPlatform::sendCloseFailsWhenPeerVanishes()
{
    PlatformLinux platform;
    const QString title = QStringLiteral("崩溃的窗口");
    HelperProcess crashing;
    // Zero refusals and no delay, but the helper is told to crash, so the close request never gets
    // its answer.
    QVERIFY(crashing.start(windowArguments(title, 0, 0, true)));
    QCOMPARE(crashing.nextLine(), QStringLiteral("READY"));
    // An answer that never comes gives false, unlike a refusal, which gives true. The call must
    // also notice the broken connection, or it would wait forever.
    QVERIFY(!platform.sendClose(UpdaterClass, title));
    QVERIFY(crashing.waitForExit());
    // Exit code 3 shows that the helper ended by its crash path, not by an ordinary close.
    QCOMPARE(crashing.process().exitCode(), 3);
}

void TestPlatform::postCloseDoesNotWait()
{
    PlatformLinux platform;
    const QString title = QStringLiteral("慢的窗口");
    HelperProcess slow;
    QVERIFY(slow.start(windowArguments(title, 0, 3000)));
    QCOMPARE(slow.nextLine(), QStringLiteral("READY"));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(platform.postClose(UpdaterClass, title));
    // Staying under 2500 ms, when the helper needs 3000 to decide, shows that postClose returned
    // without the answer.
    QVERIFY2(elapsed.elapsed() < 2500, qPrintable(QString::number(elapsed.elapsed())));
    // The request still arrived: the helper goes on to close after its delay, although the sender
    // has long moved on.
    QCOMPARE(slow.nextLine(), QStringLiteral("CLOSING"));
    QVERIFY(slow.waitForExit());
    QVERIFY(!platform.postClose(UpdaterClass, title));
}

void TestPlatform::deadEndpointIsNotFound()
{
    PlatformLinux platform;
    const QString title = QStringLiteral("被杀的窗口");
    HelperProcess killed;
    QVERIFY(killed.start(windowArguments(title, 0)));
    QCOMPARE(killed.nextLine(), QStringLiteral("READY"));
    QVERIFY(platform.findWindow(UpdaterClass, title));
    // A killed program gets no chance to remove its endpoint, so the file stays behind for the
    // checks below.
    killed.kill();

    const QString endpoint = PlatformLinux::endpointPath(UpdaterClass, title);
    // The file is still there, so findWindow cannot go by its existence; something has to answer
    // behind it.
    QVERIFY(QFileInfo::exists(endpoint));
    QVERIFY(!platform.findWindow(UpdaterClass, title));
    QVERIFY(!platform.findWindow(QString(), title));
    QVERIFY(!platform.sendClose(UpdaterClass, title));
    QVERIFY(!platform.postClose(UpdaterClass, title));

    // A new program of that identity replaces the dead endpoint.
    HelperProcess restarted;
    QVERIFY(restarted.start(windowArguments(title, 0)));
    QCOMPARE(restarted.nextLine(), QStringLiteral("READY"));
    // Found again under the same class and title, so the leftover file did not keep the new helper
    // from publishing.
    QVERIFY(platform.findWindow(UpdaterClass, title));
    QVERIFY(platform.postClose(UpdaterClass, title));
    QVERIFY(restarted.waitForExit());
}

// Goes through the three ways a published window stops being found: an accepted close, a
// withdrawal and its destruction.
void TestPlatform::windowOfThisProcess()
{
    PlatformLinux platform;
    const QString title = QStringLiteral("本进程窗口");
    CountingWindow window;
    window.show();
    platform.publishWindow(&window, UpdaterClass, title);
    QVERIFY(platform.findWindow(UpdaterClass, title));
    // Sender and window share one thread here, so the close has to be carried out within this
    // call; closes is already 1 when it returns.
    QVERIFY(platform.sendClose(UpdaterClass, title));
    QCOMPARE(window.closes, 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!platform.findWindow(UpdaterClass, title));

    window.show();
    // The accepted close ended the first publication, so showing the window again is not enough to
    // make it findable.
    platform.publishWindow(&window, UpdaterClass, title);
    QVERIFY(platform.findWindow(UpdaterClass, title));
    platform.withdrawWindow(&window);
    // The window is still open at this point; withdrawing takes away its endpoint and does not
    // close it.
    QVERIFY(!platform.findWindow(UpdaterClass, title));
    QVERIFY(!QFileInfo::exists(PlatformLinux::endpointPath(UpdaterClass, title)));

    {
        // The endpoint goes with its window.
        QWidget transient;
        platform.publishWindow(&transient, UpdaterClass, title);
        QVERIFY(platform.findWindow(UpdaterClass, title));
    }
    // Nothing withdrew the window: its destructor at the end of the block was enough.
    QVERIFY(!platform.findWindow(UpdaterClass, title));
}

void TestPlatform::openFileHandedToWindow_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/home/user/a.dda");
    QTest::newRow("Chinese name with blanks") << QStringLiteral("/home/用户/广告 申请 表.dda");
    // Legal in a file name, and the end of a request line.
    QTest::newRow("line end in the name") << QStringLiteral("/tmp/a\nOPEN b.dda");
    // The paths are handed over as text and need not exist. This one is over 3000 characters, so a
    // short fixed buffer on either side would cut it.
    QTest::newRow("a long path") << QStringLiteral("/tmp/") + QString(3000, QLatin1Char('x')) + QStringLiteral(".dma");
}

void TestPlatform::openFileHandedToWindow()
{
    QFETCH(QString, path);
    PlatformLinux platform;
    const QString title = QStringLiteral("接收文件");
    // With no window published there is nobody to take the file, and the caller learns it from the
    // false result.
    QVERIFY(!platform.sendOpenFile(UpdaterClass, title, path));

    CountingWindow window;
    platform.publishWindow(&window, UpdaterClass, title);
    QVERIFY(platform.sendOpenFile(UpdaterClass, title, path));
    // Delivered from the event loop, not while the sender waits.
    QTRY_COMPARE(window.opened, QStringList{path});
    // A hand-over and a close use the same endpoint, so this makes sure that one is not taken for
    // the other.
    QCOMPARE(window.closes, 0);
    // The desktop's activation token travels with the file.
    qputenv("XDG_ACTIVATION_TOKEN", "token-of the second start");
    QVERIFY(platform.sendOpenFile(UpdaterClass, title, path));
    // Sender and receiver share this process's environment. The variable is removed before the
    // event loop delivers the file, so the token the window sees can only have come with the
    // request.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QTRY_COMPARE(window.opened.size(), 2);
    // The first hand-over had no token and gives an empty entry. The inner parentheses keep the
    // list's comma from splitting the macro's arguments.
    QCOMPARE(window.tokens, (QByteArrayList{QByteArray(), "token-of the second start"}));
    // Handling the file may have set the variable in this process again, so it is cleared for the
    // tests that follow.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    platform.withdrawWindow(&window);
    QVERIFY(!platform.sendOpenFile(UpdaterClass, title, path));
}

void TestPlatform::userRecordOfReadOnlyInstallation()
{
    QTemporaryDir dir;
    qunsetenv("KELVO_REGISTRY_FILE");
    // The fallback when neither the variable nor a user folder names another place.
    QCOMPARE(PlatformLinux::registryFilePath(), QStringLiteral("/etc/xdg/Tamrel/Kelvo.conf"));
    // Giving FilePlaces its own folders stands for an installation the user cannot write; the
    // record then moves from /etc/xdg into the configuration folder.
    FilePlaces::setCurrent(FilePlaces(dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("data"))));
    QCOMPARE(PlatformLinux::registryFilePath(), dir.filePath(QStringLiteral("config/Kelvo.conf")));
    PlatformLinux platform;
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    platform.registerInstallation(QStringLiteral("/opt/kelvo/"), QStringLiteral("2.0.0"));
    const IniFile record(dir.filePath(QStringLiteral("config/Kelvo.conf")));
    QCOMPARE(record.readString(QStringLiteral("Software\\Tamrel\\Kelvo"), QStringLiteral("SetupPath")),
             QStringLiteral("/opt/kelvo/"));
    // The variable still wins.
    qputenv("KELVO_REGISTRY_FILE", "/somewhere/else.conf");
    QCOMPARE(PlatformLinux::registryFilePath(), QStringLiteral("/somewhere/else.conf"));
    // The current places are static, so they are set back to the default, or later tests would
    // look into a temporary folder that is gone.
    FilePlaces::setCurrent(FilePlaces());
}

KELVO_REGISTER_TEST(TestPlatform)

#include "TestPlatform.moc"
