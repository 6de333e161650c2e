/*
 * Checks how DataFileKind::LoadList turns a config.ini into kinds and how FindByExtension picks
 * one of them. The loading slot copies a fixture into a temporary config folder and compares the
 * result with parallel lists that hold one entry per kind. The lookup slot builds its kinds with
 * Make and needs no file.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The configured data-file kinds.
class TestDataFileKind : public QObject {
    Q_OBJECT
private slots:
    void loadKinds_data();
    void loadKinds();
    void kindLookupIgnoresCase();
};

void TestDataFileKind::loadKinds_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("filters");

    QTest::newRow("two kinds")
        << "two_kinds.ini" << QStringList{"药品广告", "医疗器械广告"}
        << QStringList{"CFG/dda/view.xml", "CFG/dma/view.xml"} << QStringList{".dda", ".dma"}
        << QStringList{"药品广告文件 (*.dda)|*.dda|药品广告导出文件 (*.dda.xml)|*.dda.xml|",
                       "医疗器械广告文件 (*.dma)|*.dma|医疗器械广告导出文件 (*.dma.xml)|*.dma.xml|"};
    // The second kind is expected with the extension .xml, and its export filter then doubles it
    // to *.xml.xml.
    QTest::newRow("missing ext")
        << "missing_ext.ini" << QStringList{"药品广告", "其它"}
        << QStringList{"CFG/dda/view.xml", "CFG/other/view.xml"} << QStringList{".dda", ".xml"}
        << QStringList{"药品广告文件 (*.dda)|*.dda|药品广告导出文件 (*.dda.xml)|*.dda.xml|",
                       "其它文件 (*.xml)|*.xml|其它导出文件 (*.xml.xml)|*.xml.xml|"};
    QTest::newRow("count zero") << "count_zero.ini" << QStringList() << QStringList() << QStringList()
                                << QStringList();
    QTest::newRow("no sorter section") << "no_sorter.ini" << QStringList() << QStringList()
                                       << QStringList() << QStringList();
    // An empty fixture name makes the slot skip the writing, so LoadList gets the path of a file
    // that does not exist and must return an empty list.
    QTest::newRow("missing file") << "" << QStringList() << QStringList() << QStringList() << QStringList();
}

void TestDataFileKind::loadKinds()
{
    QFETCH(QString, fixtureName);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, templates);
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, filters);

    QTemporaryDir dir;
    const QString configPath = dir.path() + QStringLiteral("/config/");
    const QString ini = configPath + QStringLiteral("config.ini");
    if (!fixtureName.isEmpty())
        writeFile(ini, readFile(fixture(fixtureName)));

    const QList<DataFileKind> kinds = DataFileKind::LoadList(ini, configPath);
    // This must hold before the loop, which uses positions in kinds to index the expected lists;
    // QCOMPARE leaves the slot when the sizes differ.
    QCOMPARE(kinds.size(), menus.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(kinds[i].MenuCaption, menus[i]);
        // CFG/ stands for the temporary config folder. The QString copy is there because replace()
        // changes the string it is called on.
        QCOMPARE(kinds[i].TemplatePath, QString(templates[i]).replace(QStringLiteral("CFG/"), configPath));
        QCOMPARE(kinds[i].Extension, extensions[i]);
        QCOMPARE(kinds[i].DialogFilter, filters[i]);
    }
}

void TestDataFileKind::kindLookupIgnoresCase()
{
    // The last two extensions differ only in case, so .dma matches both. The expected index 1
    // shows that list order decides, even though index 2 has the exact spelling.
    const QList<DataFileKind> kinds = {DataFileKind::Make("甲", "/a", ".dda"), DataFileKind::Make("乙", "/b", ".DMA"),
                                       DataFileKind::Make("丙", "/c", ".dma")};
    QCOMPARE(DataFileKind::FindByExtension(kinds, ".DDA"), 0);
    QCOMPARE(DataFileKind::FindByExtension(kinds, ".dma"), 1);
    QCOMPARE(DataFileKind::FindByExtension(kinds, ".xml"), -1);
}

KELVO_REGISTER_TEST(TestDataFileKind)
#include "TestDataFileKind.moc"
