#include "InstallationTree.h"
#include "ProgramRun.h"
#include "SpecialFile.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// A catalogue of bad inputs for the files the programs read, each met by the
// real program: it says what is wrong (or, where the file's format lets it,
// goes on with its defaults), ends in time, and changes nothing on disk
// but the files it writes as its job (its log, its settings).
class TestBadInputs : public QObject {
    Q_OBJECT
private slots:
    void kelvoStart_data();
    void kelvoStart();
    void printProgram_data();
    void printProgram();
};

namespace {

QByteArray randomBytes(int size)
{
    QRandomGenerator generator(17);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

QByteArray deepXml(int depth)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + QByteArray("<Session>")
        + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + QByteArray("</Session>");
}

// The bad content a row names, made from the file's good content.
QByteArray badContent(const QString &how, const QByteArray &good)
{
    if (how == QLatin1String("empty"))
        return QByteArray();
    if (how == QLatin1String("truncated"))
        return good.left(good.size() / 2);
    if (how == QLatin1String("wrong encoding"))
        return TextCodec::decode(good).toUtf8();   // UTF-8 where code page 936 belongs
    if (how == QLatin1String("binary"))
        return randomBytes(4096);
    if (how == QLatin1String("huge"))
        return good + QByteArray("; padding padding padding padding padding padding\r\n").repeated(200000);
    if (how == QLatin1String("huge text"))
        return QByteArray(good).replace("</Content>", QByteArray("填").repeated(4 << 20) + "</Content>");
    if (how == QLatin1String("deep nesting"))
        return deepXml(100000);
    return good;
}

// Every regular file below root with a digest of its bytes, but the ones a
// run may write as its job.
QStringList snapshot(const QString &root, const QStringList &written)
{
    QStringList entries;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (written.contains(relative))
            continue;
        const QByteArray digest = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex();
        entries << relative + QLatin1Char(' ') + QString::fromLatin1(digest);
    }
    entries.sort();
    return entries;
}

void replaceFile(const InstallationTree &tree, const QString &file, const QString &how)
{
    const QString path = tree.root() + file;
    if (how == QLatin1String("pipe")) {
        QString error;
        QVERIFY2(SpecialFile::make(SpecialFile::Kind::Pipe, path, &error), qPrintable(error));
        return;
    }
    const QByteArray good = readFile(path);
    QFile::remove(path);
    writeFile(path, badContent(how, good));
}

} // namespace

void TestBadInputs::kelvoStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");   // empty: starts without a word
    QTest::addColumn<int>("exitCode");
    const QString refused = QStringLiteral("不是普通文件");
    // Kelvo.ini does not exist before the first start: it is made empty then.
    for (const char *file : {"bin/Kelvo.ini", "config/config.ini", "help/help.ini"}) {
        for (const char *how : {"empty", "truncated", "wrong encoding", "binary", "huge"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(file, how))) << file << how << QString() << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1, pipe").arg(file))) << file << "pipe" << refused << 1;
    }
    QTest::newRow("bin/Kelvo.log, binary") << "bin/Kelvo.log" << "binary" << QString() << 0;
    QTest::newRow("bin/Kelvo.log, huge") << "bin/Kelvo.log" << "huge" << QString() << 0;
    QTest::newRow("bin/Kelvo.log, pipe") << "bin/Kelvo.log" << "pipe" << refused << 0;
}

void TestBadInputs::kelvoStart()
{
    QFETCH(QString, file);
    QFETCH(QString, how);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    InstallationTree tree;
    QVERIFY(tree.isValid());
    if (file == QLatin1String("bin/Kelvo.ini") || file == QLatin1String("bin/Kelvo.log"))
        writeFile(tree.root() + file, "[appcfg]\r\ntreerootname=数据\r\n");
    replaceFile(tree, file, how);
    // What a start writes as its job: the log, the settings, the hand-off file.
    // What a start writes as its job (the log, the settings, the hand-off
    // file) and the bad file, which is looked at on its own below.
    const QStringList skipped = {"bin/Kelvo.log", "bin/Kelvo.ini", "bin/KelvoPrt.ini", file};
    const QStringList before = snapshot(tree.root(), skipped);
    const QByteArray badBefore = how == QLatin1String("pipe") ? QByteArray() : readFile(tree.root() + file);

    ProgramRun run(tree.program(QStringLiteral("Kelvo")), tree.home());
    run.setEnvironment(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QVERIFY2(run.run(60000), "Kelvo did not end");
    QVERIFY(!run.crashed());
    QCOMPARE(run.exitCode(), exitCode);
    if (message.isEmpty()) {
        QVERIFY2(run.dialogs().isEmpty(), qPrintable(run.dialogTexts().join(QLatin1Char('|'))));
    } else {
        QCOMPARE(run.dialogs().size(), 1);
        QVERIFY2(run.dialogTexts().first().contains(message), qPrintable(run.dialogTexts().first()));
        QVERIFY2(run.dialogTexts().first().contains(QDir::toNativeSeparators(tree.root() + file)),
                 qPrintable(run.dialogTexts().first()));
    }
    QCOMPARE(snapshot(tree.root(), skipped), before);
    // The bad file itself is left as it was, unless it is the log, to which
    // a start adds its lines (ending every line as the log does).
    auto withoutLineEnds = [](QByteArray bytes) { return bytes.replace('\r', "").replace('\n', ""); };
    if (how == QLatin1String("pipe"))
        QVERIFY(SpecialFile::isStill(SpecialFile::Kind::Pipe, tree.root() + file));
    else if (file != QLatin1String("bin/Kelvo.log"))
        QVERIFY(readFile(tree.root() + file) == badBefore);
    else
        QVERIFY(withoutLineEnds(readFile(tree.root() + file)).startsWith(withoutLineEnds(badBefore)));
}

void TestBadInputs::printProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    const QString data = QStringLiteral("data/sample-drug.dda");
    const QString rave = QStringLiteral("config/dda/rave.rav");
    const QString map = QStringLiteral("config/dda/dataprint.ini");
    QTest::newRow("data file, empty") << data << "empty" << "sample-drug.dda";
    QTest::newRow("data file, truncated") << data << "truncated" << "sample-drug.dda";
    QTest::newRow("data file, binary") << data << "binary" << "sample-drug.dda";
    QTest::newRow("data file, deep nesting") << data << "deep nesting" << "sample-drug.dda";
    // The print program takes only a regular file for a data file or a report.
    QTest::newRow("data file, pipe") << data << "pipe" << "该文件不存在";
    QTest::newRow("report project, empty") << rave << "empty" << "rave.rav";
    QTest::newRow("report project, truncated") << rave << "truncated" << "rave.rav";
    QTest::newRow("report project, binary") << rave << "binary" << "rave.rav";
    QTest::newRow("report project, deep nesting") << rave << "deep nesting" << "rave.rav";
    QTest::newRow("report project, pipe") << rave << "pipe" << "报表项目文件不存在";
    QTest::newRow("mapping, pipe") << map << "pipe" << "不是普通文件";
    // Nothing to print: the program ends without a word.
    QTest::newRow("hand-off file, binary") << "bin/KelvoPrt.ini" << "binary" << "";
    QTest::newRow("hand-off file, pipe") << "bin/KelvoPrt.ini" << "pipe" << "不是普通文件";
}

void TestBadInputs::printProgram()
{
    QFETCH(QString, file);
    QFETCH(QString, how);
    QFETCH(QString, message);
    InstallationTree tree;
    QVERIFY(tree.isValid());
    writeFile(tree.bin() + QStringLiteral("KelvoPrt.ini"),
              gbk(QStringLiteral("[prtfile]\r\npath=%1\r\n[ravepath]\r\ndda=%2\r\n")
                      .arg(tree.data() + QStringLiteral("sample-drug.dda"),
                           tree.config() + QStringLiteral("dda/rave.rav"))));
    replaceFile(tree, file, how);
    const QStringList before = snapshot(tree.root(), {});

    ProgramRun run(tree.program(QStringLiteral("KelvoPrt")), tree.home());
    run.setWorkingFolder(tree.bin());
    const QString pdf = tree.home() + QStringLiteral("/out.pdf");
    run.setEnvironment(QStringLiteral("KELVO_PRINT_PDF"), pdf);
    QVERIFY2(run.run(60000), "KelvoPrt did not end");
    QVERIFY(!run.crashed());
    QCOMPARE(run.exitCode(), 1);
    QVERIFY(!QFile::exists(pdf));
    if (message.isEmpty()) {
        QVERIFY2(run.dialogs().isEmpty(), qPrintable(run.dialogTexts().join(QLatin1Char('|'))));
    } else {
        QCOMPARE(run.dialogs().size(), 1);
        QVERIFY2(run.dialogTexts().first().contains(message), qPrintable(run.dialogTexts().first()));
    }
    if (how == QLatin1String("pipe"))
        QVERIFY(SpecialFile::isStill(SpecialFile::Kind::Pipe, tree.root() + file));
    QCOMPARE(snapshot(tree.root(), {}), before);
}

KELVO_REGISTER_TEST(TestBadInputs)
#include "TestBadInputs.moc"
