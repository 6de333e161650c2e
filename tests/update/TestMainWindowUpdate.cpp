/*
 * Drives a real TFrmMain from both sides of an update. In one test a TForm1 updater asks the
 * published main window to close, and scripted dialog answers decide whether the update is
 * installed. In the other a shell script stands in for the updater and logs its starts, so that
 * the periodic check, the marker file and the menu command can be told apart by the arguments they
 * pass. Both work in an UpdateSandbox on a platform object replaced for the length of the class.
 */
#include "Platform.h"
#include "PlatformLinux.h"
#include "TDocManager.h"
#include "TForm1.h"
#include "TFrmMain.h"
#include "TUpdateCheck.h"
#include "TestRegistry.h"
#include "MainWindowRun.h"
#include "UpdateTestSupport.h"
#include "UpdaterIdentity.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString DocumentQuestion = QStringLiteral("文件已经被修改，您确定要不保存文件而直接退出吗？");
const QString CloseQuestion =
    QStringLiteral("请先关闭Velmarin再点击【确定】继续升级；\r\n或者点击【取消】停止升级！");

// The real window identity, on a Simplified-Chinese system without a
// system-wide installation record.
class ChinesePlatform : public PlatformLinux {
public:
    void registerInstallation(const QString &, const QString &) override {}
    bool isSimplifiedChineseSystem() override { return true; }
};

// The sandbox made a whole installation: the shipped kinds beside it.
TStartup startupIn(const UpdateSandbox &box)
{
    // The session is built from this folder, so the files have to be there before startupIn() is
    // called.
    box.tree().copyStaged(QStringLiteral("config"));
    return MainWindowRun::startupIn(box.tree());
}

std::unique_ptr<TSession> sessionIn(const UpdateSandbox &box)
{
    return std::make_unique<TSession>(startupIn(box));
}

QStringList updaterStarts(const UpdateSandbox &box)
{
    // Each line is one start with its arguments in brackets, such as "[Param]" or "[]"; the empty
    // piece after the last newline is dropped.
    return QString::fromLocal8Bit(readFile(box.updater() + QStringLiteral("starts.txt")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void installFakeUpdater(const UpdateSandbox &box)
{
    // The log has a relative name, so a start is counted only if the updater was started with its
    // own folder as the working directory.
    writeFile(box.updaterProgram(), "#!/bin/sh\necho \"[$*]\" >> starts.txt\n");
    QFile::setPermissions(box.updaterProgram(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// Kelvo's main window and the updater: its close questions answered through
// the window identity, the update command, the marker and the periodic check.
class TestMainWindowUpdate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Platform::setInstance(std::make_unique<ChinesePlatform>()); }
    // Other test classes run in the same process, so the ordinary platform is put back after the
    // last function.
    void cleanupTestCase() { Platform::setInstance(std::make_unique<PlatformLinux>()); }
    // Runs after each test function, also a failed one, so the short interval does not reach later
    // tests.
    void cleanup() { qunsetenv("KELVO_UPDATE_INTERVAL_MS"); }
    void documentQuestionDecidesTheClose_data();
    void documentQuestionDecidesTheClose();
    void updateCommandMarkerAndPeriodicCheck();
};

void TestMainWindowUpdate::documentQuestionDecidesTheClose_data()
{
    QTest::addColumn<bool>("closeDocument");
    QTest::newRow("document closed without saving") << true;
    QTest::newRow("document kept, update cancelled") << false;
}

void TestMainWindowUpdate::documentQuestionDecidesTheClose()
{
    QFETCH(bool, closeDocument);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.publishOneFileUpdate();
    TFrmMain main(sessionIn(box));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    DialogScript dialogs;
    QVERIFY(main.Docs().NewDocument(0));
    // Drops what was recorded while the document was made, so that the list compared below holds
    // only the questions asked on closing.
    dialogs.clear();
    Platform::instance().publishWindow(&main, QStringLiteral("TFrmMain"), UpdaterIdentity::MainWindowTitle());

    if (closeDocument) {
        // One OK is enough: the document is given up, the window closes, and the updater has
        // nothing to ask.
        dialogs.answer(Dialogs::Answer::Ok);
    } else {
        // Asked by the close request and again by the posted one; then the
        // updater asks, and the user stops the update.
        dialogs.answer(Dialogs::Answer::Cancel);
        dialogs.answer(Dialogs::Answer::Cancel);
        dialogs.answer(Dialogs::Answer::Cancel);
    }
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    Platform::instance().withdrawWindow(&main);

    const QStringList expected = closeDocument ? QStringList({DocumentQuestion})
                                               : QStringList({DocumentQuestion, DocumentQuestion, CloseQuestion});
    QCOMPARE(dialogs.shownTexts(), expected);
    QCOMPARE(main.isVisible(), !closeDocument);
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), closeDocument ? QByteArray("new") : QByteArray());
    QCOMPARE(box.installedList(), closeDocument ? QStringList({"a.zip"}) : QStringList());
    // The main program is started once in both rows, also after the cancelled update. The start is
    // a separate process, hence the waiting comparison.
    QTRY_COMPARE(box.mainProgramStarts(), 1);
    if (!closeDocument) {
        // The refused close leaves the document modified; clearing the mark leaves nothing unsaved
        // to ask about when the window is destroyed.
        for (TDocument *document : main.Docs().Documents())
            document->SetModified(false);
    }
}

void TestMainWindowUpdate::updateCommandMarkerAndPeriodicCheck()
{
    // Set before the window is built, so that its checks come every 400 ms and the test sees
    // several of them within its waiting time.
    qputenv("KELVO_UPDATE_INTERVAL_MS", "400");
    UpdateSandbox box;
    QVERIFY(box.isValid());
    installFakeUpdater(box);
    writeFile(box.updater() + QStringLiteral("NoMsg.Dat"), "NoMsg\r\n");
    DialogScript dialogs;
    TFrmMain main(sessionIn(box));
    QVERIFY(main.Update->isEnabled());
    QCOMPARE(main.Update->text(), QStringLiteral("在线更新"));
    main.show();
    // Shown: the marker is gone, and the checks start the updater in checking mode.
    QTRY_VERIFY(!QFileInfo::exists(box.updater() + QStringLiteral("NoMsg.Dat")));
    // Two starts show that the check repeats; one could come from showing the window alone.
    QTRY_VERIFY(updaterStarts(box).size() >= 2);
    QVERIFY(updaterStarts(box).startsWith(QStringLiteral("[Param]")));
    // A marker written now stops the checks; the command still starts it.
    writeFile(box.updater() + QStringLiteral("NoMsg.dat"), "NoMsg\r\n");
    TUpdateCheck *check = main.findChild<TUpdateCheck *>();
    QVERIFY(check);
    // The marker is spelled NoMsg.dat this time and NoMsg.Dat before. These are two names on a
    // case-sensitive file system, and the test expects both to be recognised.
    QTRY_VERIFY(!check->TimerUpdate->isActive());
    // Counted only once the timer has stopped; a periodic start in between would spoil the
    // comparison with before + 1.
    const int before = updaterStarts(box).size();
    main.Update->trigger();
    QTRY_COMPARE(updaterStarts(box).size(), before + 1);
    // The command passes no arguments, which sets it apart from the checks with their "[Param]".
    QCOMPARE(updaterStarts(box).last(), QStringLiteral("[]"));
}

KELVO_REGISTER_TEST(TestMainWindowUpdate)
#include "TestMainWindowUpdate.moc"
