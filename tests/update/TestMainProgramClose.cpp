#include "Platform.h"
#include "TForm1.h"
#include "TestRegistry.h"
#include "UpdateTestSupport.h"
#include "UpdaterIdentity.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

const QString CloseQuestion =
    QStringLiteral("请先关闭Velmarin再点击【确定】继续升级；\r\n或者点击【取消】停止升级！");

// A main window that turns down the first close requests, as Kelvo does
// while the user keeps a document open.
class StubbornWindow : public QWidget {
public:
    explicit StubbornWindow(int refusals)
        : m_refusals(refusals)
    {
    }
    int requests = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++requests;
        if (requests <= m_refusals)
            event->ignore();
        else
            event->accept();
    }

private:
    int m_refusals;
};

// A main window that runs something while it closes.
class ClosingWindow : public QWidget {
public:
    std::function<void()> whileClosing;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (whileClosing)
            whileClosing();
        event->accept();
    }
};

bool mainWindowFound()
{
    return Platform::instance().findWindow(QString(), UpdaterIdentity::MainWindowTitle());
}

} // namespace

// Closing the main program through its window identity before files are
// replaced, and starting it again afterwards.
class TestMainProgramClose : public QObject {
    Q_OBJECT
private slots:
    void refusingMainWindow_data();
    void refusingMainWindow();
    void archiveChangedAfterItsDownloadIsCheckedAgain_data();
    void archiveChangedAfterItsDownloadIsCheckedAgain();
    void realMainProgramClosedAndStartedAgain();
};

void TestMainProgramClose::refusingMainWindow_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QList<int>>("answers");  // to the updater's question, 1 = OK
    QTest::addColumn<bool>("installed");
    QTest::newRow("closes at once") << 0 << QList<int>() << true;
    QTest::newRow("refuses, user cancels") << 100 << QList<int>({0}) << false;
    QTest::newRow("refuses, closed after OK") << 2 << QList<int>({1}) << true;
}

void TestMainProgramClose::refusingMainWindow()
{
    QFETCH(int, refusals);
    QFETCH(QList<int>, answers);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.publishOneFileUpdate();
    StubbornWindow main(refusals);
    main.show();
    Platform::instance().publishWindow(&main, QStringLiteral("TFrmMain"), UpdaterIdentity::MainWindowTitle());
    QVERIFY(mainWindowFound());

    DialogScript dialogs;
    for (int a : answers)
        dialogs.answer(a ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    Platform::instance().withdrawWindow(&main);

    QStringList expected;
    for (int i = 0; i < answers.size(); ++i)
        expected << CloseQuestion;
    QCOMPARE(dialogs.shownTexts(), expected);
    QFETCH(bool, installed);
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), installed ? QByteArray("new") : QByteArray());
    QCOMPARE(box.installedList(), installed ? QStringList({"a.zip"}) : QStringList());
    QCOMPARE(main.isVisible(), !installed);
    QVERIFY(form.HasEnded());
    // Cancelled or not, the main program is started again.
    QTRY_COMPARE(box.mainProgramStarts(), 1);
}

void TestMainProgramClose::archiveChangedAfterItsDownloadIsCheckedAgain_data()
{
    QTest::addColumn<bool>("change");
    QTest::newRow("unchanged") << false;
    QTest::newRow("changed") << true;
}

// The check made while the archive arrived holds only for the file as it was
// written; one changed since is checked again from the disk.
void TestMainProgramClose::archiveChangedAfterItsDownloadIsCheckedAgain()
{
    QFETCH(bool, change);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.publishOneFileUpdate();
    ClosingWindow main;
    const QString downloaded = box.updater() + QStringLiteral("UpdateData/a.zip");
    main.whileClosing = [&] {
        // The same bytes written anew still pass; one byte more does not.
        const QByteArray bytes = readFile(downloaded);
        QTest::qWait(20);
        writeFile(downloaded, change ? bytes + QByteArray(1, '\0') : bytes);
    };
    main.show();
    Platform::instance().publishWindow(&main, QStringLiteral("TFrmMain"), UpdaterIdentity::MainWindowTitle());
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    Platform::instance().withdrawWindow(&main);
    QCOMPARE(dialogs.shownTexts().size(), change ? 1 : 0);
    if (change)
        QVERIFY(dialogs.shownTexts().first().startsWith(QStringLiteral("文件解压错误，更新失败！\r\n")));
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), change ? QByteArray() : QByteArray("new"));
}

void TestMainProgramClose::realMainProgramClosedAndStartedAgain()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.tree().installProgram(QStringLiteral(KELVO_PROGRAM));
    const QString kelvo = box.tree().executable();
    box.publishOneFileUpdate();

    // Both starts of the main program answer their questions into a file,
    // and write their installation record beside the test's files.
    const QString record = box.root() + QStringLiteral("dialogs.jsonl");
    qputenv("KELVO_DIALOG_RECORD", QFile::encodeName(record));
    qputenv("KELVO_REGISTRY_FILE", QFile::encodeName(box.root() + QStringLiteral("registry.conf")));
    auto restore = qScopeGuard([] {
        qunsetenv("KELVO_DIALOG_RECORD");
        qunsetenv("KELVO_REGISTRY_FILE");
        // A main program left running by a failed check is ended too.
        if (mainWindowFound())
            Platform::instance().postClose(QString(), UpdaterIdentity::MainWindowTitle());
    });

    QProcess running;
    running.setWorkingDirectory(box.root() + QStringLiteral("bin"));
    running.start(kelvo, {});
    QVERIFY(running.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mainWindowFound(), 30000);

    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts(), QStringList());
    // Closed as by its close box: it wrote its log and ended normally.
    if (running.state() != QProcess::NotRunning)
        QVERIFY(running.waitForFinished(20000));
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 0);
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("new"));
    QVERIFY(box.read(QStringLiteral("bin/Kelvo.log")).contains(gbk(QStringLiteral("退出"))));

    // Started again by the updater, from its own folder.
    QTRY_VERIFY_WITH_TIMEOUT(mainWindowFound(), 30000);
    QVERIFY(Platform::instance().postClose(QString(), UpdaterIdentity::MainWindowTitle()));
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindowFound(), 20000);
}

KELVO_REGISTER_TEST(TestMainProgramClose)
#include "TestMainProgramClose.moc"
