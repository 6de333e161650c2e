/*
 * Checks the recent file list through the ini data it is stored in: the tests seed numbered keys,
 * add a path or ask for menu entries, and compare what comes back. Stored order runs from oldest
 * to newest, so an added path is expected last. Adding and reading back use separate TRecentFiles
 * objects, so the result has to travel through the ini data.
 */
#include "DocsTestSupport.h"
#include "IniFile.h"
#include "TRecentFiles.h"

#include <QTemporaryDir>
#include <QtTest>

class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void duplicateIgnoresCase();
    void limitDropsOldest_data();
    void limitDropsOldest();
    void readsContiguousKeysAndRewrites();
    void menuKeepsGapsAsEmptyItems();
    void shortenedPath_data();
    void shortenedPath();
    void captionsNumberFromOne();

private:
    QString iniPath() const { return m_dir->path() + QStringLiteral("/Kelvo.ini"); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecentFiles::init()
{
    // QtTest calls init before each test and each data row, so no row sees another's list;
    // replacing the pointer removes the previous folder.
    m_dir = std::make_unique<QTemporaryDir>();
    writeFile(iniPath(), QByteArray());
}

void TestRecentFiles::duplicateIgnoresCase()
{
    IniFile ini(iniPath());
    ini.writeString("recentfile", "recent0", "/d/A.DDA");
    ini.writeString("recentfile", "recent1", "/d/b.dda");
    // Differs from recent0 only in case: the old entry goes, the new spelling is added at the end,
    // and b.dda moves down to recent0.
    TRecentFiles(ini).AddRecentFile("/d/a.dda");
    QCOMPARE(TRecentFiles(ini).Entries(), QStringList({"/d/b.dda", "/d/a.dda"}));
    QCOMPARE(ini.readSection("recentfile"), QStringList({"recent0", "recent1"}));
}

void TestRecentFiles::limitDropsOldest_data()
{
    QTest::addColumn<QString>("limitValue");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("default 10, full") << QString() << 10
        << QStringList({"/f1", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7", "/f8", "/f9", "/new"});
    QTest::newRow("limit 3, two stored") << "3" << 2 << QStringList({"/f0", "/f1", "/new"});
    // A list longer than the limit is cut in one go: six paths with /new, of which the last three
    // stay.
    QTest::newRow("limit 3, five stored") << "3" << 5 << QStringList({"/f3", "/f4", "/new"});
    QTest::newRow("limit 0 keeps the new one") << "0" << 4 << QStringList({"/new"});
}

void TestRecentFiles::limitDropsOldest()
{
    QFETCH(QString, limitValue);
    QFETCH(int, stored);
    QFETCH(QStringList, expected);
    IniFile ini(iniPath());
    if (!limitValue.isEmpty())
        ini.writeString("recentfilecount", "count", limitValue);
    for (int n = 0; n < stored; ++n)
        ini.writeString("recentfile", QStringLiteral("recent%1").arg(n), QStringLiteral("/f%1").arg(n));
    TRecentFiles(ini).AddRecentFile("/new");
    QCOMPARE(TRecentFiles(ini).Entries(), expected);
}

// Keys after a gap are not read; writing back renumbers from 0.
void TestRecentFiles::readsContiguousKeysAndRewrites()
{
    IniFile ini(iniPath());
    ini.writeString("recentfile", "recent0", "/a.dda");
    ini.writeString("recentfile", "recent2", "/c.dda");
    TRecentFiles(ini).AddRecentFile("/z.dda");
    QCOMPARE(ini.readSection("recentfile"), QStringList({"recent0", "recent1"}));
    QCOMPARE(ini.readString("recentfile", "recent1"), QStringLiteral("/z.dda"));
}

void TestRecentFiles::menuKeepsGapsAsEmptyItems()
{
    IniFile ini(iniPath());
    ini.writeString("recentfile", "recent0", "/a.dda");
    ini.writeString("recentfile", "recent2", "/c.dda");
    // Two keys give two items, but the second stands for the missing recent1, so its path is empty
    // and /c.dda does not appear.
    const auto entries = TRecentFiles(ini).MenuEntries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).caption, QStringLiteral("&1   /a.dda"));
    QCOMPARE(entries.at(1).caption, QStringLiteral("&2   "));
    QCOMPARE(entries.at(1).path, QString());
}

void TestRecentFiles::shortenedPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // 60 characters: 1 + 51 + 8. The name takes 7 and the dots 3, which leaves 50 - 3 - 7 = 40 for
    // the head.
    const QString sixty = "/" + QString(51, 'x') + "/abc.dda";
    QTest::newRow("50 whole") << QString(46, 'p') + ".dda" << QString(46, 'p') + ".dda";
    QTest::newRow("60 with abc.dda") << sixty << sixty.left(40) + "..." + "abc.dda";
    QTest::newRow("name of 46") << "/ddd/" + QString(42, 'n') + ".dda" << "/..." + QString(42, 'n') + ".dda";
    // A name of 48 leaves no room for the folder (50 - 3 - 48 = -1), so just the dots precede it
    // and the result is 51 long.
    QTest::newRow("long folder, name of 48") << QString(20, 'f') + "/" + QString(44, 'n') + ".dda"
                                             << "..." + QString(44, 'n') + ".dda";
    QTest::newRow("name of 50") << QString(5, 'f') + "/" + QString(46, 'n') + ".dda"
                                << "..." + QString(46, 'n') + ".dda";
    const QString longName = QString(60, 'n') + ".dda";
    const QString longPath = "/data/" + longName;
    // A name longer than 50 is itself cut: 10 characters from the start, 3 dots and 37 from the
    // end make 50.
    QTest::newRow("name over 50") << longPath << longPath.left(10) + "..." + longPath.right(37);
    const QString chinese = QStringLiteral("/数据/") + QString(50, QChar(0x836F)) + QStringLiteral("/广告.dda");
    QTest::newRow("Chinese counts one") << chinese << chinese.left(50 - 3 - 6) + "..." + QStringLiteral("广告.dda");
}

void TestRecentFiles::shortenedPath()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(TRecentFiles::ShortenPath(path), shown);
    // The name is kept whole up to 50 characters, so with the dots the result can reach 53.
    QVERIFY(TRecentFiles::ShortenPath(path).size() <= 53);
}

void TestRecentFiles::captionsNumberFromOne()
{
    IniFile ini(iniPath());
    for (int n = 0; n < 12; ++n)
        ini.writeString("recentfile", QStringLiteral("recent%1").arg(n), QStringLiteral("/f%1.dda").arg(n));
    // The menu shows all twelve stored paths, though adding one would cut the list to the default
    // of ten.
    const auto entries = TRecentFiles(ini).MenuEntries();
    QCOMPARE(entries.size(), 12);
    QCOMPARE(entries.at(8).caption, QStringLiteral("&9   /f8.dda"));
    QCOMPARE(entries.at(9).caption, QStringLiteral("&10   /f9.dda"));
    QCOMPARE(entries.at(11).caption, QStringLiteral("&12   /f11.dda"));
    QCOMPARE(entries.at(11).path, QStringLiteral("/f11.dda"));
    // Qt takes a single & in a menu text as the mnemonic mark, so one in the path has to be
    // doubled to be shown.
    QCOMPARE(TRecentFiles::MenuCaption(0, "/R&D/a.dda"), QStringLiteral("&1   /R&&D/a.dda"));
}

KELVO_REGISTER_TEST(TestRecentFiles)

#include "TestRecentFiles.moc"
