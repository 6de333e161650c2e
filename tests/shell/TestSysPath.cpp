/*
 * Checks how the installation root is derived from the program's path and how the other folders
 * are derived from that root. ResolveRoot works on text alone, so the paths in the rows need not
 * exist, and the folders come out with a trailing slash.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The installation folders, from the program's own path.
class TestSysPath : public QObject {
    Q_OBJECT
private slots:
    void resolveRoot_data();
    void resolveRoot();
    void sysPathFolders();
};

void TestSysPath::resolveRoot_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("root");
    QTest::newRow("installed") << "/opt/apps/kelvo/bin/Kelvo" << "/opt/apps/kelvo/";
    QTest::newRow("upper case keeps its spelling") << "/Program Files/KELVO/BIN/Kelvo"
                                                   << "/Program Files/KELVO/";
    QTest::newRow("mixed case path kept") << "/Data/Apps/Kelvo/Bin/Kelvo" << "/Data/Apps/Kelvo/";
    // Nothing is there to remove, so "/kelvo/" is put behind "/tools/", which explains the double
    // slash.
    QTest::newRow("not under kelvo/bin") << "/tools/Kelvo" << "/tools//kelvo/";
    // Both "/kelvo/bin/" parts go, which joins "/a" and "b"; the root folder is then added in the
    // spelling of the last one.
    QTest::newRow("every occurrence removed") << "/a/kelvo/bin/b/KELVO/BIN/Kelvo" << "/ab/KELVO/";
    // The inner part is removed although the path does not end with it, so "/ab/" gets the default
    // "/kelvo/" and again a double slash.
    QTest::newRow("inner occurrence only") << "/a/kelvo/bin/b/Kelvo" << "/ab//kelvo/";
    QTest::newRow("windows separators") << "D:\\Apps\\Kelvo\\Bin\\Kelvo.exe" << "D:/Apps/Kelvo/";
}

void TestSysPath::resolveRoot()
{
    QFETCH(QString, executable);
    QFETCH(QString, root);
#ifndef Q_OS_WIN
    if (executable.contains(QLatin1Char('\\')))
        QSKIP("backslashes are file-name characters here");
#endif
    QCOMPARE(TSysPath::ResolveRoot(executable), root);
}

void TestSysPath::sysPathFolders()
{
    const TSysPath path(QStringLiteral("/x/kelvo/"));
    QCOMPARE(path.RootPath, QStringLiteral("/x/kelvo/"));
    QCOMPARE(path.BinPath, QStringLiteral("/x/kelvo/bin/"));
    QCOMPARE(path.ConfigPath, QStringLiteral("/x/kelvo/config/"));
    QCOMPARE(path.HelpPath, QStringLiteral("/x/kelvo/help/"));
    QCOMPARE(path.DataPath, QStringLiteral("/x/kelvo/data/"));
    QCOMPARE(path.UpdatePath, QStringLiteral("/x/kelvo/update/"));
}

KELVO_REGISTER_TEST(TestSysPath)
#include "TestSysPath.moc"
