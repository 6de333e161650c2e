/*
 * Runs the print hand-off against a test installation, once with a fake print program in its bin
 * folder and once with none. Both tests check that the requested path reaches the ini file, then
 * look at either the launch record or the error message.
 */
#include "DocsTestSupport.h"
#include "IniFile.h"
#include "TPrintHandOff.h"
#include "TextCodec.h"

#include <QtTest>

// The hand-off with a real process standing in for the print program.
class TestPrintHandOff : public QObject {
    Q_OBJECT
private slots:
    void startsFromBinWithoutArguments();
    void missingProgramIsReported();
};

void TestPrintHandOff::startsFromBinWithoutArguments()
{
    const auto tree = docsInstallation();
    const InstallationTree &install = *tree;
    installFakePrinter(install);
    IniFile(install.bin() + "KelvoPrt.ini").writeString("ravepath", "dda", "/r/rave.rav");
    DialogScript dialogs;
    TPrintHandOff handOff(install.bin());
    const QString file = install.data() + QStringLiteral("申请.dda");
    QVERIFY(handOff.HandOffToPrinter(file));
    // The program runs as a separate process, so its launch record appears some time after
    // HandOffToPrinter returns; the wait allows up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(install.bin() + "launch.txt"), 10000);
    const QStringList lines = TextCodec::decode(readFile(install.bin() + "launch.txt")).split('\n');
    QCOMPARE(QDir(lines.value(0)).canonicalPath(), QDir(install.bin()).canonicalPath());
    QCOMPARE(lines.value(1), QStringLiteral("0"));
    const IniFile ini(install.bin() + "KelvoPrt.ini");
    QCOMPARE(ini.readString("prtfile", "path"), file);
    // Writing the request must leave the other entries of the ini file alone.
    QCOMPARE(ini.readString("ravepath", "dda"), QStringLiteral("/r/rave.rav"));
    QCOMPARE(handOff.RequestPath(), file);
    QVERIFY(dialogs.requests().isEmpty());
}

void TestPrintHandOff::missingProgramIsReported()
{
    const auto tree = docsInstallation();
    const InstallationTree &install = *tree;
    DialogScript dialogs;
    TPrintHandOff handOff(install.bin());
    // No fake printer is installed here, so the start fails, yet the path is in the ini file
    // afterwards.
    QVERIFY(!handOff.HandOffToPrinter("/x/a.dda"));
    QCOMPARE(dialogs.texts(), QStringList({QStringLiteral("打印失败，请检查打印机是否准备就绪！")}));
    QCOMPARE(dialogs.requests().at(0).title, QStringLiteral("Velmarin"));
    QCOMPARE(IniFile(install.bin() + "KelvoPrt.ini").readString("prtfile", "path"), QStringLiteral("/x/a.dda"));
}

KELVO_REGISTER_TEST(TestPrintHandOff)

#include "TestPrintHandOff.moc"
