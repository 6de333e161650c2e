/*
 * Runs this same executable a second time as a child process, kills it once it prints "ready", and
 * then starts the main window over the same installation to see what is restored. The recovery
 * folder under bin links the two halves: the child leaves its copies there, the test adds a
 * damaged one, and the window picks them up at its start. From then on the number of copies is
 * followed through restoring, saving and closing.
 */
#include "DialogScript.h"
#include "InputSupport.h"
#include "MainWindowRun.h"
#include "RecoveryChild.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TRecoveryStore.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextCodec.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QTest>

using namespace InputSupport;

// Work that was not saved when the program was killed comes back at the next
// start.
class TestCrashRecovery : public QObject {
    Q_OBJECT
private slots:
    void workComesBackAfterKill();
};

namespace {

// Looks only at files directly in the folder, so a copy that was moved into the unreadable
// subfolder no longer counts. A folder that does not exist gives an empty list.
QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
}

QString nameText(const TFrmChild *child)
{
    return qobject_cast<QLineEdit *>(control(child, QStringLiteral("EdtName")))->text();
}

} // namespace

void TestCrashRecovery::workComesBackAfterKill()
{
    auto tree = installation();
    const QString saved = writeSavedFile(*tree, QStringLiteral("saved.dda"));
    const QString changed = writeSavedFile(*tree, QStringLiteral("changed.dda"));
    const QByteArray changedOnDisk = readFile(changed);
    const QString folder = tree->bin() + QStringLiteral("recovery/");

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(RecoveryChild::Flag), tree->folder(), saved, changed});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // The output may arrive in pieces, so it is gathered until the whole word is there. The loop
    // also ends when 30 seconds pass without output or the child ends early; the check after it
    // then fails and shows the exit code.
    while (!said.contains("ready\n") && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    QVERIFY2(said.contains("ready\n"), qPrintable(QStringLiteral("exit %1").arg(child.exitCode())));
    child.kill();   // SIGKILL: nothing of the program's own ending runs
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Copies are never written over the data files.
    QCOMPARE(readFile(changed), changedOnDisk);
    QCOMPARE(copiesIn(folder).size(), 2);
    // Meanwhile the changed file changed on disk, and a copy was damaged.
    QFile file(changed);
    // ReadWrite does not truncate the file, and setFileTime needs it open. Only the modification
    // time moves, 60 seconds ahead; the content stays the same.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    // The closing brace is left out, so this copy cannot be parsed as JSON.
    writeFile(folder + QStringLiteral("damaged-1.json"), "{\"format\": 1, \"extension\": \".dda\"");

    // Declared before the window, so it is destroyed after it.
    DialogScript dialogs;
    dialogs.answer(Dialogs::Answer::Yes);
    std::unique_ptr<TFrmMain> main = showActive(*tree);
    QTRY_COMPARE(main->Docs().Documents().size(), 2);

    const QList<Dialogs::Request> questions = dialogs.ofKind(Dialogs::Kind::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.at(0).buttons, Dialogs::Buttons::YesNo);
    QVERIFY(!questions.at(0).destructive);
    const QStringList lines = questions.at(0).text.split(QLatin1Char('\n'));
    const QStringList changedLine = lines.filter(QDir::toNativeSeparators(changed));
    QCOMPARE(changedLine.size(), 1);
    QVERIFY2(changedLine.at(0).contains(QStringLiteral("磁盘上的文件在此之后已被修改")), qPrintable(changedLine.at(0)));
    QCOMPARE(lines.filter(QStringLiteral("药品广告（未命名）")).size(), 1);
    QVERIFY(lines.filter(QDir::toNativeSeparators(saved)).isEmpty());
    const QString aside = folder + QStringLiteral("unreadable/damaged-1.json");
    QVERIFY(QFile::exists(aside));
    QCOMPARE(lines.filter(QDir::toNativeSeparators(aside)).size(), 1);

    TDocument *restored = main->Docs().FindDocument(changed);
    QVERIFY(restored);
    QVERIFY(restored->Modified());
    TFrmChild *restoredWindow = main->Docs().WindowOf(restored);
    QCOMPARE(nameText(restoredWindow), QStringLiteral("乙") + RecoveryChild::changedText());
    TDocument *untitled = nullptr;
    for (TDocument *document : main->Docs().Documents()) {
        if (document->Untitled())
            untitled = document;
    }
    QVERIFY(untitled);
    QVERIFY(untitled->Modified());
    QCOMPARE(nameText(main->Docs().WindowOf(untitled)), RecoveryChild::newText());
    // The old copies went once their documents were open again.
    main->Docs().Recovery().writeDue();
    // The folder is counted only after the writes have ended. It is two again: one copy for each
    // open document, while the damaged one lies in the subfolder.
    main->Docs().Recovery().waitForWrites();
    QCOMPARE(copiesIn(folder).size(), 2);

    // Save writes the restored work to its own file, and its copy goes.
    main->MdiArea->setActiveSubWindow(restoredWindow);
    main->FileSave1->trigger();
    QVERIFY(!restored->Modified());
    QVERIFY(TextCodec::decode(readFile(changed)).contains(RecoveryChild::changedText()));
    main->Docs().Recovery().waitForWrites();
    // Down from two to one: the untitled document is still unsaved.
    QCOMPARE(copiesIn(folder).size(), 1);

    // A normal end leaves nothing to restore.
    MainWindowRun::close(main);
    QVERIFY(copiesIn(folder).isEmpty());
    QVERIFY(QFile::exists(aside));
}

KELVO_REGISTER_TEST(TestCrashRecovery)

#include "TestCrashRecovery.moc"
