/*
 * Puts a special file at a path one of the programs uses, runs the real program on it, and judges
 * the run by its exit code, its dialogs and what is left at that path. Each test function builds
 * its own InstallationTree, so one data row does not see what another left in its tree. The order
 * matters: the special file must exist before the run starts, and the check that it is still there
 * comes after the run has ended.
 */
#include "InstallationTree.h"
#include "ProgramRun.h"
#include "SpecialFile.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The programs meet a pipe, a socket or a device where one of their files
// belongs: they say which file and why, never wait on it, leave it as it is,
// and the next start runs.
class TestSpecialFiles : public QObject {
    Q_OBJECT
private slots:
    void kelvoStartRefuses_data();
    void kelvoStartRefuses();
    void kelvoLogAtShutdown_data();
    void kelvoLogAtShutdown();
    void printHandOffRefused();
};

namespace {

// A dialog counts only if one text holds both the path, with native separators, and the words for
// "not a regular file". Callers compare the count with 1, so a missing message fails just as a
// repeated one does.
QStringList messagesNaming(const ProgramRun &run, const QString &path)
{
    QStringList found;
    for (const QString &text : run.dialogTexts()) {
        if (text.contains(QDir::toNativeSeparators(path)) && text.contains(QStringLiteral("不是普通文件")))
            found << text;
    }
    return found;
}

} // namespace

void TestSpecialFiles::kelvoStartRefuses_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SpecialFile::Kind>("kind");
    QTest::newRow("Kelvo.ini pipe") << "bin/Kelvo.ini" << SpecialFile::Kind::Pipe;
    QTest::newRow("Kelvo.ini socket") << "bin/Kelvo.ini" << SpecialFile::Kind::Socket;
    QTest::newRow("Kelvo.ini device") << "bin/Kelvo.ini" << SpecialFile::Kind::Device;
    QTest::newRow("Kelvo.ini link to a pipe") << "bin/Kelvo.ini" << SpecialFile::Kind::LinkToPipe;
    QTest::newRow("config.ini pipe") << "config/config.ini" << SpecialFile::Kind::Pipe;
    QTest::newRow("help.ini pipe") << "help/help.ini" << SpecialFile::Kind::Pipe;
}

void TestSpecialFiles::kelvoStartRefuses()
{
    QFETCH(QString, file);
    QFETCH(SpecialFile::Kind, kind);
    InstallationTree tree;
    QVERIFY(tree.isValid());
    const QString path = tree.root() + file;
    QString error;
    // Stopping here keeps a failure to make the special file from being taken for a fault of the
    // program.
    QVERIFY2(SpecialFile::make(kind, path, &error), qPrintable(error));

    ProgramRun refused(tree.program(QStringLiteral("Kelvo")), tree.home());
    refused.setEnvironment(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QVERIFY2(refused.run(30000), "Kelvo waited on the special file");
    QCOMPARE(refused.exitCode(), 1);
    QCOMPARE(messagesNaming(refused, path).size(), 1);
    // Together with the count above, this rules out extra dialogs: a refusal followed by a second,
    // unrelated message would give 1 there but 2 here.
    QCOMPARE(refused.dialogs().size(), 1);
    QCOMPARE(refused.dialogs().first().value("title").toString(), QStringLiteral("Velmarin"));
    QVERIFY(SpecialFile::isStill(kind, path));

    // Nothing of the refused start stays in the way: the lock is free.
    QFile::remove(path);
    // The config and help files belong to the installation and must be put back before the next
    // start; Kelvo.ini stays removed, because a start does without it.
    if (file.startsWith(QLatin1String("config/")) || file.startsWith(QLatin1String("help/")))
        tree.copyStaged(file);
    ProgramRun next(tree.program(QStringLiteral("Kelvo")), tree.home());
    next.setEnvironment(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QVERIFY(next.run(30000));
    QCOMPARE(next.exitCode(), 0);
    // Exit code 0 alone would not tell that the start got as far as showing itself, so the output
    // is checked too.
    QVERIFY2(next.standardOutput().contains("shown"), next.standardError().constData());
}

void TestSpecialFiles::kelvoLogAtShutdown_data()
{
    QTest::addColumn<SpecialFile::Kind>("kind");
    QTest::newRow("pipe") << SpecialFile::Kind::Pipe;
    QTest::newRow("socket") << SpecialFile::Kind::Socket;
    QTest::newRow("device") << SpecialFile::Kind::Device;
}

// The log is written when the program ends: the end says why it could not be
// written, and the program still ends.
void TestSpecialFiles::kelvoLogAtShutdown()
{
    QFETCH(SpecialFile::Kind, kind);
    InstallationTree tree;
    QVERIFY(tree.isValid());
    const QString path = tree.bin() + QStringLiteral("Kelvo.log");
    QString error;
    QVERIFY2(SpecialFile::make(kind, path, &error), qPrintable(error));

    ProgramRun run(tree.program(QStringLiteral("Kelvo")), tree.home());
    run.setEnvironment(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QVERIFY2(run.run(30000), "Kelvo waited on its log");
    // Unlike a refused settings file, which ends the start with 1, a log that cannot be written is
    // reported but leaves the exit code at 0.
    QCOMPARE(run.exitCode(), 0);
    // This must come before the next check: QCOMPARE leaves the function when it fails, so first()
    // is not called on an empty list.
    QCOMPARE(messagesNaming(run, path).size(), 1);
    QCOMPARE(run.dialogs().first().value("kind").toString(), QStringLiteral("error"));
    QVERIFY(SpecialFile::isStill(kind, path));
}

void TestSpecialFiles::printHandOffRefused()
{
    InstallationTree tree;
    QVERIFY(tree.isValid());
    const QString path = tree.bin() + QStringLiteral("KelvoPrt.ini");
    QString error;
    QVERIFY2(SpecialFile::make(SpecialFile::Kind::Pipe, path, &error), qPrintable(error));

    ProgramRun run(tree.program(QStringLiteral("KelvoPrt")), tree.home());
    run.setWorkingFolder(tree.bin());
    run.setEnvironment(QStringLiteral("KELVO_PRINT_PDF"), tree.home() + QStringLiteral("/out.pdf"));
    QVERIFY2(run.run(30000), "KelvoPrt waited on its hand-off file");
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(messagesNaming(run, path).size(), 1);
    QVERIFY(SpecialFile::isStill(SpecialFile::Kind::Pipe, path));
    QVERIFY(!QFile::exists(tree.home() + QStringLiteral("/out.pdf")));
}

KELVO_REGISTER_TEST(TestSpecialFiles)
#include "TestSpecialFiles.moc"
