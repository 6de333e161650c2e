/*
 * Builds a TSession on a temporary installation tree and checks it without a main window. The
 * first test looks at what construction alone leaves behind: files in the bin folder, a
 * registration with the fake platform, default options and a pending start entry. The second
 * changes the options, saves them, and compares the session's own answers and the rewritten
 * Kelvo.ini with the values from before.
 */
#include "ShellTestSupport.h"
#include "TSession.h"

#include <QWidget>

using namespace ShellTest;

// The program's state without any window: what the start reads and writes,
// and what the options change.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void startsWithoutAWindow();
    void optionsWriteTheirKeysOnly_data();
    void optionsWriteTheirKeysOnly();
};

void TestSession::startsWithoutAWindow()
{
    InstallationTree tree(InstallationTree::Empty);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    // The fake platform is reached through a static pointer and may hold earlier registrations;
    // the comparison with a one-element list below needs an empty start.
    FakePlatform::current->registered.clear();
    const TSession session(startupIn(tree));
    // Looks at the whole application, so a window left over by another test would fail this too.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(QFile::exists(tree.bin() + QStringLiteral("Kelvo.ini")));
    QCOMPARE(FakePlatform::current->registered, QStringList{tree.root() + QStringLiteral("|2.0.0")});
    QCOMPARE(session.Kinds().size(), 2);
    QCOMPARE(session.DataFolder(), tree.root() + QStringLiteral("data/"));
    QCOMPARE(session.TreeRootName(), QStringLiteral("数据文件"));
    QCOMPARE(session.RecentCount(), 10);
    // The start entry is still pending: constructing the session does not flush the log.
    QCOMPARE(session.SysLog().PendingLines().filter(QStringLiteral("启动")).size(), 1);
    QCOMPARE(IniFile(tree.bin() + QStringLiteral("KelvoPrt.ini")).readSection(QStringLiteral("ravepath")).size(), 2);
}

void TestSession::optionsWriteTheirKeysOnly_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("empty file") << QByteArray();
    // datapath has to be replaced, while recent0 and other must survive the rewrite.
    QTest::newRow("other keys kept")
        << QByteArray("[recentfile]\r\nrecent0=/a.dda\r\n[appcfg]\r\nother=1\r\ndatapath=/old/\r\n");
}

void TestSession::optionsWriteTheirKeysOnly()
{
    QFETCH(QByteArray, settings);
    InstallationTree tree(InstallationTree::Empty);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    writeFile(tree.bin() + QStringLiteral("Kelvo.ini"), settings);
    // Made before the session, because starting and saving both concern Kelvo.ini and the checks
    // below need the earlier values.
    const IniFile before(tree.bin() + QStringLiteral("Kelvo.ini"));
    TSession session(startupIn(tree));
    const QString folder = tree.root() + QStringLiteral("mine/");
    session.SetOptions(folder, QStringLiteral("申请"), 4);
    session.SaveSettings();
    QCOMPARE(session.DataFolder(), folder);
    QCOMPARE(session.TreeRootName(), QStringLiteral("申请"));
    QCOMPARE(session.RecentCount(), 4);

    // A new IniFile, so the checks go by what reached the disk and not by the session's memory.
    const IniFile after(tree.bin() + QStringLiteral("Kelvo.ini"));
    QCOMPARE(after.readString(QStringLiteral("appcfg"), QStringLiteral("datapath")), folder);
    QCOMPARE(after.readString(QStringLiteral("appcfg"), QStringLiteral("treerootname")), QStringLiteral("申请"));
    // The default 0 differs from the expected 4, so a missing key fails as well.
    QCOMPARE(after.readInteger(QStringLiteral("recentfilecount"), QStringLiteral("count"), 0), 4);
    // In the "empty file" row neither side has the key, so this then shows that saving did not
    // invent one.
    QCOMPARE(after.readString(QStringLiteral("recentfile"), QStringLiteral("recent0")),
             before.readString(QStringLiteral("recentfile"), QStringLiteral("recent0")));
    QCOMPARE(after.readString(QStringLiteral("appcfg"), QStringLiteral("other")),
             before.readString(QStringLiteral("appcfg"), QStringLiteral("other")));
}

KELVO_REGISTER_TEST(TestSession)
#include "TestSession.moc"
