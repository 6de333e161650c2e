/*
 * Runs TAppSettings::DataFolder and TreeRootName over small Kelvo.ini texts, one per data row. The
 * slot writes each text into a temporary folder, reads it back through IniFile and checks which
 * folder and which tree caption come out.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The main window's settings read from Kelvo.ini.
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void dataFolder_data();
    void dataFolder();
};

void TestAppSettings::dataFolder_data()
{
    QTest::addColumn<QString>("settings");   // "EXISTING" stands for a folder that exists
    QTest::addColumn<bool>("usesConfigured");
    QTest::addColumn<QString>("rootName");

    QTest::newRow("absent") << "" << false << "数据文件";
    QTest::newRow("blank") << "[appcfg]\r\ndatapath=   \r\n" << false << "数据文件";
    QTest::newRow("missing folder") << "[appcfg]\r\ndatapath=/no/such/folder/\r\n" << false << "数据文件";
    QTest::newRow("existing folder") << "[appcfg]\r\ndatapath=EXISTING\r\ntreerootname=申请表\r\n" << true
                                     << "申请表";
}

void TestAppSettings::dataFolder()
{
    QFETCH(QString, settings);
    QFETCH(bool, usesConfigured);
    QFETCH(QString, rootName);

    QTemporaryDir dir;
    const QString existing = dir.path() + QStringLiteral("/mine/");
    QDir().mkpath(existing);
    const QString path = dir.path() + QStringLiteral("/Kelvo.ini");
    // The temporary folder's path is known only here, so it takes the place of EXISTING just
    // before the text is encoded.
    writeFile(path, TextCodec::encode(settings.replace(QStringLiteral("EXISTING"), existing)));
    const IniFile ini(path);
    const QString dataPath = QStringLiteral("/install/kelvo/data/");
    // The fallback is compared as the string passed in, so /install/kelvo/data/ need not exist.
    QCOMPARE(TAppSettings::DataFolder(ini, dataPath), usesConfigured ? existing : dataPath);
    QCOMPARE(TAppSettings::TreeRootName(ini), rootName);
}

KELVO_REGISTER_TEST(TestAppSettings)
#include "TestAppSettings.moc"
