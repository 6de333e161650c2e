#include "ElementPath.h"
#include "IniFile.h"
#include "InstallationTree.h"
#include "KelvoError.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "XmlDocument.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>

// A save killed at any moment leaves the file as it was before that save or
// as that save made it, whole: never cut, never mixed.
class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSaving_data();
    void killedWhileSaving();
};

namespace {

constexpr int Kills = 12;

// Starts the saver, lets it save at least once, kills it after a random
// while; false when it never saved.
bool saveAndKill(const QStringList &arguments, quint32 seed, QByteArray *said)
{
    QProcess saver;
    saver.setProcessChannelMode(QProcess::SeparateChannels);
    saver.start(QStringLiteral(KELVO_SAVER), arguments);
    if (!saver.waitForStarted(30000))
        return false;
    while (!saver.canReadLine() && saver.state() == QProcess::Running)
        saver.waitForReadyRead(30000);
    if (!saver.canReadLine())
        return false;
    QThread::msleep(QRandomGenerator(seed).bounded(400u));
    ::kill(pid_t(saver.processId()), SIGKILL);
    saver.waitForFinished(30000);
    *said = saver.readAllStandardOutput();
    return saver.exitStatus() == QProcess::CrashExit;
}

// The generation a data file holds in every field, or -1 when it is not
// one whole generation.
int dataGeneration(const QString &path)
{
    try {
        const XmlDocument document = XmlDocument::load(path);
        const QString content = ElementPath::GetNodeText(document.root(), {"Session", "AdvInfo", "Content"});
        for (int g : {0, 1}) {
            const QString expected = QStringLiteral("第%1代广告内容 generation %1 ").arg(g).repeated(4000);
            if (content == expected)
                return g;
        }
    } catch (const KelvoError &) {
    }
    return -1;
}

int iniGeneration(const QString &path)
{
    const IniFile ini(path);
    const int g = ini.readInteger(QStringLiteral("appcfg"), QStringLiteral("generation"), -1);
    if (g != 0 && g != 1)
        return -1;
    // An INI value is read without its trailing blanks.
    const QString expected = (QStringLiteral("/数据/%1/").arg(g)
        + QStringLiteral("第%1代广告内容 generation %1 ").arg(g).repeated(40)).trimmed();
    for (int k = 0; k < 10; ++k) {
        // A key of the next generation may already be written before the
        // marker: each single write is what must be whole.
        const QString value = ini.readString(QStringLiteral("recentfile"), QStringLiteral("recent%1").arg(k));
        const QString other = (QStringLiteral("/数据/%1/").arg(1 - g)
            + QStringLiteral("第%1代广告内容 generation %1 ").arg(1 - g).repeated(40)).trimmed();
        if (value != expected && value != other)
            return -1;
    }
    return g;
}

} // namespace

void TestCrashSafety::killedWhileSaving_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("data file") << "data";
    QTest::newRow("Kelvo.ini") << "ini";
}

void TestCrashSafety::killedWhileSaving()
{
    QFETCH(QString, kind);
    InstallationTree tree;
    QVERIFY(tree.isValid());
    const QString path = kind == QLatin1String("data") ? tree.data() + QStringLiteral("big.dda")
                                                        : tree.bin() + QStringLiteral("Kelvo.ini");
    const QStringList arguments = kind == QLatin1String("data")
        ? QStringList{"data", tree.config() + "dda", "drug.xml", path}
        : QStringList{"ini", path};
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    for (int i = 0; i < Kills; ++i) {
        QByteArray said;
        QVERIFY2(saveAndKill(arguments, seed + quint32(i), &said), "the saver did not save or was not killed");
        const int generation = kind == QLatin1String("data") ? dataGeneration(path) : iniGeneration(path);
        QVERIFY2(generation >= 0, qPrintable(QStringLiteral("kill %1: the file is not whole").arg(i)));
    }
    if (kind == QLatin1String("data"))
        QVERIFY(QFileInfo(path).size() > 100000);
}

KELVO_REGISTER_TEST(TestCrashSafety)
#include "TestCrashSafety.moc"
