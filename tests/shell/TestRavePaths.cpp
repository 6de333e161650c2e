/*
 * Checks which report-project path TRavePaths::Write stores under each key of the ravepath
 * section. A row lists the kinds' extensions and the ini content present beforehand; the test
 * makes one kind per extension, writes, and reads keys and values back through the same IniFile.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The report-project paths written for the print program.
class TestRavePaths : public QObject {
    Q_OBJECT
private slots:
    void ravePaths_data();
    void ravePaths();
};

void TestRavePaths::ravePaths_data()
{
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");

    // The key order is fixed and does not follow the list: dma comes first although its kind is
    // second, hence k1 before k0.
    QTest::newRow("both kinds, dma first")
        << QStringList{".dda", ".dma"} << QByteArray() << QStringList{"dma", "dda"}
        << QStringList{"/cfg/k1/rave.rav", "/cfg/k0/rave.rav"};
    // Without a .dma kind the dma key is left alone, so its old value survives beside the new dda
    // key.
    QTest::newRow("no dma kind keeps the old key")
        << QStringList{".dda"} << QByteArray("[ravepath]\r\ndma=/old/rave.rav\r\n") << QStringList{"dma", "dda"}
        << QStringList{"/old/rave.rav", "/cfg/k0/rave.rav"};
    QTest::newRow("no kinds writes nothing") << QStringList() << QByteArray() << QStringList() << QStringList();
    // Extensions match without regard to case, so .DMA at index 0 supplies the path and .dma at
    // index 1 is passed over.
    QTest::newRow("first kind of an extension wins")
        << QStringList{".DMA", ".dma"} << QByteArray() << QStringList{"dma"} << QStringList{"/cfg/k0/rave.rav"};
}

void TestRavePaths::ravePaths()
{
    QFETCH(QStringList, extensions);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);

    // Kind i gets its template from /cfg/k<i>/, so the digit in an expected value tells which kind
    // supplied it.
    QList<DataFileKind> kinds;
    for (int i = 0; i < extensions.size(); ++i)
        kinds << DataFileKind::Make(QStringLiteral("k"), QStringLiteral("/cfg/k%1/view.xml").arg(i), extensions[i]);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/KelvoPrt.ini");
    if (!before.isEmpty())
        writeFile(path, before);
    IniFile ini(path);
    TRavePaths::Write(ini, kinds);
    QCOMPARE(ini.readSection(QStringLiteral("ravepath")), keys);
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(ini.readString(QStringLiteral("ravepath"), keys[i]), values[i]);
}

KELVO_REGISTER_TEST(TestRavePaths)
#include "TestRavePaths.moc"
