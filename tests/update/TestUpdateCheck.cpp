/*
 * A shell script takes the place of the updater and appends a line to starts.txt at each start, so
 * the tests can count what TUpdateCheck started, from its timer or from UpdateExecute, and with
 * which arguments. The interval comes from an environment variable, which is set before a
 * TUpdateCheck is constructed. The starts are separate processes, so expected ones are waited for,
 * and missing ones are shown by letting several intervals pass.
 */
#include "Platform.h"
#include "TUpdateCheck.h"
#include "TestRegistry.h"
#include "UpdateTestSupport.h"
#include "UpdaterIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// A stand-in updater that notes each start: its arguments and working folder.
QString installFakeUpdater(const QString &folder)
{
    const QString program = QDir(folder).filePath(UpdaterIdentity::UpdaterProgram());
    // The log path is relative, so it lands beside the script only if the working folder is right.
    // A start by the timer gives "[Param] " and the folder, one by the menu "[] " and the folder.
    writeFile(program, "#!/bin/sh\necho \"[$*] $PWD\" >> starts.txt\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(QStringLiteral("starts.txt"));
}

// One entry per start. A log that does not exist yet gives an empty list, which the tests use as
// "never started".
QStringList starts(const QString &log)
{
    return QString::fromLocal8Bit(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The main program's periodic check and menu command, with a short interval.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void init() { qputenv("KELVO_UPDATE_INTERVAL_MS", "60"); }
    void cleanup() { qunsetenv("KELVO_UPDATE_INTERVAL_MS"); }
    void intervalDefaultsToThreeMinutes();
    void startsCheckingUpdaterEveryTick();
    void runningUpdaterIsNotStartedAgain();
    void markerStopsTheChecksForGood();
    void menuCommandStartsInteractiveUpdaters();
    void showingRemovesTheMarker();
    void treeTheUserCannotWriteIsNotChecked();
};

void TestUpdateCheck::intervalDefaultsToThreeMinutes()
{
    // Undoes what init() set, before the check is constructed; 180000 ms are three minutes.
    qunsetenv("KELVO_UPDATE_INTERVAL_MS");
    TUpdateCheck check(QDir::tempPath());
    QCOMPARE(check.TimerUpdate->interval(), 180000);
    QVERIFY(check.TimerUpdate->isActive());
}

void TestUpdateCheck::startsCheckingUpdaterEveryTick()
{
    QTemporaryDir dir;
    const QString log = installFakeUpdater(dir.path());
    // The slash at the end must not show up in the working folder compared below.
    TUpdateCheck check(dir.path() + QLatin1Char('/'));
    QCOMPARE(check.TimerUpdate->interval(), 60);
    QTRY_VERIFY(starts(log).size() >= 2);
    // Ends the ticks first, so that no new starts are launched while the lines are compared.
    check.TimerUpdate->stop();
    for (const QString &line : starts(log))
        QCOMPARE(line, QStringLiteral("[Param] ") + QDir(dir.path()).absolutePath());
}

void TestUpdateCheck::runningUpdaterIsNotStartedAgain()
{
    QTemporaryDir dir;
    const QString log = installFakeUpdater(dir.path());
    QWidget updater;
    Platform::instance().publishWindow(&updater, UpdaterIdentity::WindowClass(), UpdaterIdentity::WindowTitle());
    {
        TUpdateCheck check(dir.path());
        // Several ticks of 60 ms pass while the updater's window is published. The timer stays
        // active: a running updater skips a tick but does not end the checks.
        QTest::qWait(400);
        QVERIFY(check.TimerUpdate->isActive());
    }
    // A window of another class with the same title is no updater.
    Platform::instance().withdrawWindow(&updater);
    Platform::instance().publishWindow(&updater, QStringLiteral("TOther"), UpdaterIdentity::WindowTitle());
    QCOMPARE(starts(log), QStringList());
    TUpdateCheck check(dir.path());
    QTRY_VERIFY(!starts(log).isEmpty());
    // The widget is about to be destroyed, so it must not stay published for later tests.
    Platform::instance().withdrawWindow(&updater);
}

void TestUpdateCheck::markerStopsTheChecksForGood()
{
    QTemporaryDir dir;
    const QString log = installFakeUpdater(dir.path());
    TUpdateCheck check(dir.path());
    QTRY_VERIFY(!starts(log).isEmpty());
    // Written by the updater's prompt, in its own spelling.
    writeFile(dir.filePath(QStringLiteral("NoMsg.dat")), "NoMsg\r\n");
    QTRY_VERIFY(!check.TimerUpdate->isActive());
    // Counted after the timer has stopped; the 300 ms that follow would hold five more ticks.
    const int before = starts(log).size();
    QTest::qWait(300);
    QCOMPARE(starts(log).size(), before);
    // The menu command still starts the updater.
    check.UpdateExecute();
    QTRY_COMPARE(starts(log).size(), before + 1);
    QVERIFY(starts(log).last().startsWith(QLatin1String("[] ")));
}

void TestUpdateCheck::menuCommandStartsInteractiveUpdaters()
{
    // Ten minutes keep the timer out of this test, so both starts come from the menu. Neither the
    // marker nor an earlier start holds the command back.
    qputenv("KELVO_UPDATE_INTERVAL_MS", "600000");
    QTemporaryDir dir;
    const QString log = installFakeUpdater(dir.path());
    writeFile(dir.filePath(QStringLiteral("NoMsg.Dat")), "NoMsg\r\n");
    TUpdateCheck check(dir.path());
    check.UpdateExecute();
    check.UpdateExecute();
    QTRY_COMPARE(starts(log).size(), 2);
    for (const QString &line : starts(log))
        QCOMPARE(line, QStringLiteral("[] ") + QDir(dir.path()).absolutePath());
}

void TestUpdateCheck::showingRemovesTheMarker()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("NOMSG.DAT"));
    writeFile(marker, "NoMsg\r\n");
    // The marker must go even if it is read-only and spelled in capitals.
    QFile::setPermissions(marker, QFile::ReadOwner);
    TUpdateCheck check(dir.path());
    check.RemoveMarker();
    QVERIFY(!QFileInfo::exists(marker));
    // A missing updater goes unnoticed.
    check.TimerUpdateTimer();
    check.UpdateExecute();
    // No updater was installed in this folder. Both calls just return, and the failed start does
    // not stop the timer.
    QVERIFY(check.TimerUpdate->isActive());
}

// The system's package manager updates such a tree: the periodic check
// leaves it alone, while the menu command still opens the updater (which
// says so).
void TestUpdateCheck::treeTheUserCannotWriteIsNotChecked()
{
    QTemporaryDir dir;
    const QString update = dir.filePath(QStringLiteral("kelvo/update"));
    QDir().mkpath(update);
    const QString log = installFakeUpdater(update);
    // Reachable, runnable and its log writable by anyone, the folders not.
    writeFile(log, QByteArray());
    // The log exists before the folders are closed, because the script could not create it
    // afterwards. A start that should not happen would thus still be noted.
    QFile::setPermissions(log, QFile::Permissions(0x6666));
    QFile::setPermissions(QDir(update).filePath(UpdaterIdentity::UpdaterProgram()), QFile::Permissions(0x7755));
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7755));
    TUpdateCheck check(update);
    {
        const ReadOnlyFolders readOnly({update, dir.filePath(QStringLiteral("kelvo"))});
        QVERIFY(readOnly.isValid());
        QVERIFY(!check.CanUpdateTree());
        // Called directly, so the result does not depend on a tick falling inside the block.
        // Finding the tree read-only stops the timer for good.
        check.TimerUpdateTimer();
        QVERIFY(!check.TimerUpdate->isActive());
    }
    QTest::qWait(300);
    QCOMPARE(starts(log), QStringList());
    // The answer is worked out anew on each call: with the folders writable again it is true, yet
    // the stopped timer has started nothing.
    QVERIFY(check.CanUpdateTree());
    check.UpdateExecute();
    QTRY_COMPARE(starts(log).size(), 1);
}

KELVO_REGISTER_TEST(TestUpdateCheck)
#include "TestUpdateCheck.moc"
