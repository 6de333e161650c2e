#include "TForm1.h"
#include "THttpDownload.h"
#include "TLineFile.h"
#include "TUpdateArchive.h"
#include "TestRegistry.h"
#include "TfrmMsg.h"
#include "UpdateTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// These texts are compared with what the window and its dialogs show, so a changed wording in the
// updater has to be changed here as well.
const QString ConnectError = QStringLiteral("连接服务器出错，请重试！");
const QString UnpackError = QStringLiteral("文件解压错误，更新失败！");
const QString Done = QStringLiteral("升级完毕！");

// A plain archive: its one file goes to bin/Kelvo.txt.
QMap<QString, QByteArray> oneFile(const QByteArray &content)
{
    return {{QStringLiteral("Kelvo.txt"), content}};
}
// Left of the equals sign stands the entry in the archive, right of it the destination below the
// installation's root, written with a backslash and read back by the tests as bin/Kelvo.txt.
const QStringList OneLine = {QStringLiteral("Kelvo.txt=bin\\Kelvo.txt")};

} // namespace

// The updater's window driven in-process against a loopback server.
class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void init();
    void installsOnlyNewArchives();
    void installsInAlphabeticalOrder();
    void installsArchiveWithChineseNames();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row.
    void failuresChangeNothing_data();
    void failuresChangeNothing();
    void archiveWithoutListStopsWithErrorReport();
    void downloadToAFullDiskFails();
    void interactiveWithNothingNew();
    void noServer_data();
    void noServer();
    void listCannotBeFetched_data();
    void listCannotBeFetched();
    void checkingModeWithNothingNewEndsQuietly();
    void checkingModeCreatesInstalledList();
    void checkingModeConfirmedThenUpdates();
    void promptCheckBoxWritesAndRemovesMarker_data();
    void promptCheckBoxWritesAndRemovesMarker();
    void promptLayout();
    void windowLayout();
};

void TestUpdater::init()
{
    // Runs before every test and every data row, so the short timeout set by the "stalled" row
    // does not reach the rows and tests after it.
    qunsetenv("KELVO_UPDATE_TIMEOUT_MS");
}

void TestUpdater::installsOnlyNewArchives()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.writeRemoteList({"a.zip", "b.zip"});
    // The installed list spells the name in capitals while the server's list has a.zip. Names are
    // matched without regard to case, so only b.zip counts as new.
    box.writeInstalledList({"A.ZIP"});
    // a.zip is really on the server and writes to the same destination as b.zip, so a needless
    // installation would show in the requests and in the installed list.
    box.publishArchive(QStringLiteral("a.zip"), oneFile("from a"), OneLine);
    box.publishArchive(QStringLiteral("b.zip"), oneFile("from b"), OneLine);
    DialogScript dialogs;

    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QCOMPARE(form.CobServer->count(), 1);
    QVERIFY(clickUpgrade(form));

    QCOMPARE(dialogs.shownTexts(), QStringList());
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("from b"));
    // The new name is added at the end, and the entry already there keeps its own spelling.
    QCOMPARE(box.installedList(), QStringList({"A.ZIP", "b.zip"}));
    // The whole sequence is compared: the list, then the signature, then the archive it belongs
    // to. A request for a.zip anywhere would break the match.
    QCOMPARE(box.server().requestedPaths(), QStringList({"/RemoteList.ini", "/b.zip.sig", "/b.zip"}));
    // The headers have to be the same on all three kinds of request, so a new download path in the
    // updater must send them too.
    for (const LoopbackHttpServer::Request &request : box.server().requests()) {
        QCOMPARE(request.accept, QByteArray("text/html, */*"));
        QCOMPARE(request.userAgent, QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    }
    QCOMPARE(form.LblStatus->text(), Done);
    QCOMPARE(form.ProgressBar1->value(), 100);
    QVERIFY(form.HasEnded());
    // The main program was started from its own folder.
    QTRY_COMPARE(box.mainProgramStarts(), 1);
    QCOMPARE(box.read(QStringLiteral("bin/started.txt")).trimmed(),
             QFile::encodeName(QDir(box.root() + QStringLiteral("bin")).absolutePath()));
}

void TestUpdater::installsInAlphabeticalOrder()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    // The list is out of order on purpose. Sorting by character code would put B1.zip before
    // a.zip, since capitals come first; the expected order a, B1, b2 needs a comparison that
    // ignores case.
    box.writeRemoteList({"b2.zip", "B1.zip", "a.zip"});
    box.publishArchive(QStringLiteral("a.zip"), oneFile("a"), OneLine);
    box.publishArchive(QStringLiteral("B1.zip"), oneFile("B1"), OneLine);
    box.publishArchive(QStringLiteral("b2.zip"), oneFile("b2"), OneLine);
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts(), QStringList());
    QCOMPARE(box.installedList(), QStringList({"a.zip", "B1.zip", "b2.zip"}));
    // All three archives write the same file, so its final content tells which was installed last.
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("b2"));
}

void TestUpdater::installsArchiveWithChineseNames()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    // The destination folder is there before the run, so this test says nothing about folders the
    // updater would have to create.
    QDir().mkpath(box.root() + QStringLiteral("help"));
    box.writeRemoteList({QStringLiteral("更新一.zip")});
    // The entry lies in a folder of its own inside the archive, while the list line gives only the
    // file name. The file must still be found after unpacking and land in help, with its GBK bytes
    // unchanged.
    box.publishArchive(QStringLiteral("更新一.zip"), {{QStringLiteral("帮助\\说明.txt"), gbk(QStringLiteral("说明"))}},
                       {QStringLiteral("说明.txt=help\\说明.txt")});
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts(), QStringList());
    QCOMPARE(box.read(QStringLiteral("help/说明.txt")), gbk(QStringLiteral("说明")));
    QCOMPARE(box.installedList(), QStringList({QStringLiteral("更新一.zip")}));
}

void TestUpdater::failuresChangeNothing_data()
{
    // The first column selects the damage done in failuresChangeNothing; the second is a text the
    // one dialog must contain, not its full wording.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // A changed archive and a foreign key give the same message, because a signature that does not
    // verify cannot tell which of the two is at fault.
    QTest::newRow("tampered archive") << "tampered" << UnpackError + QStringLiteral("\r\n更新文件 a.zip 的数字签名验证不通过");
    QTest::newRow("missing signature") << "unsigned" << UnpackError + QStringLiteral("\r\n服务器上没有更新文件 a.zip 的数字签名");
    QTest::newRow("signed by another key") << "otherkey" << UnpackError + QStringLiteral("\r\n更新文件 a.zip 的数字签名验证不通过");
    QTest::newRow("no public key installed") << "nokey" << UnpackError + QStringLiteral("\r\n本机缺少发布者的公钥");
    // Only the general text is expected here: the signature is valid, and the failure comes from
    // unpacking.
    QTest::newRow("not an archive") << "garbage" << UnpackError;
    QTest::newRow("truncated download") << "truncated" << ConnectError;
    QTest::newRow("server stops sending") << "stalled" << ConnectError;
    // An archive that is missing counts as a connection error, whereas a missing signature is
    // reported as an unpacking error with its own explanation.
    QTest::newRow("archive missing on server") << "missing" << ConnectError;
    // For the last three rows it is enough that the dialog names the offending path, spelled as in
    // the list that gave it.
    QTest::newRow("destination cannot be written") << "unwritable" << QStringLiteral("bin\\Kelvo.txt");
    QTest::newRow("destination escapes the root") << "escape" << QStringLiteral("..\\..\\outside.txt");
    QTest::newRow("remote name escapes") << "remotename" << QStringLiteral("../a.zip");
}

// Whatever goes wrong with an archive, the installed file stays as it was,
// the archive is not recorded, the user is told, and the main program is
// started again.
void TestUpdater::failuresChangeNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    // The old content is the witness: any partial installation would replace it.
    box.write(QStringLiteral("bin/Kelvo.txt"), "old");
    QString name = QStringLiteral("a.zip");
    QStringList lines = OneLine;
    // The bad line follows a good one for the same entry. Since bin/Kelvo.txt must still read
    // "old" afterwards, one bad destination has to keep the good line from taking effect too.
    if (fault == QLatin1String("escape"))
        lines << QStringLiteral("Kelvo.txt=..\\..\\outside.txt");
    box.publishArchive(name, oneFile(QByteArray(300000, 'n')), lines);
    // Only the name in the server's list changes; the archive itself is still published as a.zip,
    // properly signed.
    box.writeRemoteList({fault == QLatin1String("remotename") ? QStringLiteral("../a.zip") : name});
    const QString archive = box.archivePath(name);
    if (fault == QLatin1String("tampered")) {
        QByteArray bytes = readFile(archive);
        // Flips a single bit in the middle, for example 0x41 to 0x61. The size stays the same and
        // the signature file is left alone, so only verification can notice the change.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        writeFile(archive, bytes);
    } else if (fault == QLatin1String("unsigned")) {
        QFile::remove(archive + QStringLiteral(".sig"));
    } else if (fault == QLatin1String("otherkey")) {
        // A second sandbox has its own key pair. It signs an identical copy, and that signature is
        // brought back, which leaves a well-formed signature over the right bytes from the wrong
        // key.
        UpdateSandbox other;
        QFile::copy(archive, other.archivePath(name));
        other.signArchive(name);
        // QFile::copy does not overwrite an existing file, so the genuine signature has to go
        // first.
        QFile::remove(archive + QStringLiteral(".sig"));
        QFile::copy(other.archivePath(name) + QStringLiteral(".sig"), archive + QStringLiteral(".sig"));
    } else if (fault == QLatin1String("nokey")) {
        QFile::remove(box.updater() + QStringLiteral("update.pub"));
    } else if (fault == QLatin1String("garbage")) {
        writeFile(archive, "this is no zip archive");
        // Signed anew so that the signature check passes and the run gets as far as opening the
        // archive.
        box.signArchive(name);
    } else if (fault == QLatin1String("truncated")) {
        // Only the archive's path is cut short, at half its size; the signature has a path of its
        // own and arrives whole.
        box.server().truncateAfter(QStringLiteral("/a.zip"), readFile(archive).size() / 2);
    } else if (fault == QLatin1String("stalled")) {
        // Shortens the updater's patience to 700 ms, so the stalled transfer is given up long
        // before clickUpgrade's own limit of 60000 ms.
        qputenv("KELVO_UPDATE_TIMEOUT_MS", "700");
        box.server().stallAfter(QStringLiteral("/a.zip"), readFile(archive).size() / 2);
    } else if (fault == QLatin1String("missing")) {
        // The signature stays on the server, so the failure belongs to the archive's own request.
        QFile::remove(archive);
    } else if (fault == QLatin1String("unwritable")) {
        // A folder that is not empty takes the place of the destination file. Unlike a read-only
        // file, this also stops a process running as root. The file must be removed first, because
        // mkpath cannot create a folder over it.
        QFile::remove(box.root() + QStringLiteral("bin/Kelvo.txt"));
        QDir().mkpath(box.root() + QStringLiteral("bin/Kelvo.txt/inner"));
    }
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));

    // Exactly one dialog: a failure must neither pass silently nor be reported twice.
    QCOMPARE(dialogs.shownTexts().size(), 1);
    QVERIFY2(dialogs.shownTexts().first().contains(message), qPrintable(dialogs.shownTexts().first()));
    QCOMPARE(dialogs.requests().first().title, QStringLiteral("Velmarin 在线更新"));
    // In this row the destination is a folder, so there is no old content to compare; the folder
    // and its inner one must have survived instead.
    if (fault == QLatin1String("unwritable"))
        QVERIFY(QFileInfo(box.root() + QStringLiteral("bin/Kelvo.txt/inner")).isDir());
    else
        QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(box.root() + QStringLiteral("../outside.txt")));
    // An archive that failed is not recorded, so the next run will find it new again.
    QCOMPARE(box.installedList(), QStringList());
    QVERIFY(form.LblStatus->text() != Done);
    QVERIFY(form.HasEnded());
    QTRY_COMPARE(box.mainProgramStarts(), 1);
}

// The disk fills up in the middle of a download: the transfer stops and
// says why, however far the writing lags behind the network.
void TestUpdater::downloadToAFullDiskFails()
{
    // /dev/full is a Linux device that can be opened for writing but answers writes with "no space
    // left", which gives a full disk without filling one.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("no /dev/full here");
    UpdateSandbox box;
    QVERIFY(box.isValid());
    // 3 << 20 is 3145728 bytes. The buffer may start uninitialized because the loop below sets
    // every byte.
    QByteArray body(3 << 20, Qt::Uninitialized);
    // The pattern differs from block to block: 7 * 4096 is a multiple of 256, so each block of
    // 4096 bytes equals the one before it plus one. Byte 0 is 0 and byte 4096 is 1.
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 + i / 4096);
    writeFile(box.archivePath(QStringLiteral("big.zip")), body);
    THttpDownload http;
    qint64 handedOn = 0;
    // The spy is connected before Start, so even an early signal would be counted.
    QSignalSpy finished(&http, &THttpDownload::Finished);
    // The callback adds up the bytes passed on while the download runs; the sum is compared with
    // the full size at the end.
    http.Start(QStringLiteral("http://127.0.0.1:%1/big.zip").arg(box.server().port()), QStringLiteral("/dev/full"),
               [&handedOn](const QByteArray &piece) { handedOn += piece.size(); });
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // The message must begin with the path of the file that could not be written. The reason after
    // it comes from elsewhere and is not compared.
    QVERIFY2(http.ErrorString().startsWith(QStringLiteral("/dev/full: ")), qPrintable(http.ErrorString()));
    QVERIFY(!http.IsRunning());
    // Fewer bytes than the body has proves that the transfer was broken off and not merely
    // reported as failed after running to its end.
    QVERIFY(handedOn < body.size());
}

void TestUpdater::archiveWithoutListStopsWithErrorReport()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.writeRemoteList({"a.zip"});
    box.publishArchive(QStringLiteral("a.zip"), oneFile("x"), OneLine);
    // The same archive without its list, signed anew.
    {
        // The temporary folder only has to last until Create has written the archive, hence the
        // inner block.
        QTemporaryDir work;
        writeFile(work.filePath(QStringLiteral("Kelvo.txt")), "x");
        TUpdateArchive::Create(box.archivePath(QStringLiteral("a.zip")),
                               {{QStringLiteral("Kelvo.txt"), work.filePath(QStringLiteral("Kelvo.txt"))}});
        // The earlier signature belongs to the earlier bytes. Without a new one the run would stop
        // at verification, like the "tampered" row, and never miss the list.
        box.signArchive(QStringLiteral("a.zip"));
    }
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    // Shown explicitly, so that the visibility check after the run has something to tell.
    form.show();
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.requests().size(), 1);
    // This failure is reported as an error dialog naming the list file, and unlike the faults in
    // failuresChangeNothing it does not end the form.
    QCOMPARE(dialogs.requests().first().kind, Dialogs::Kind::Error);
    QVERIFY(dialogs.requests().first().text.contains(QLatin1String("UpdateList.ini")));
    // The window stays open, and the main program is not started.
    QVERIFY(!form.HasEnded());
    QVERIFY(form.isVisible());
    QVERIFY(form.BBDownload->isEnabled());
    // A start that must not happen cannot be waited for, so the test gives a stray process 200 ms
    // to leave its mark before counting.
    QTest::qWait(200);
    QCOMPARE(box.mainProgramStarts(), 0);
    QCOMPARE(box.installedList(), QStringList());
}

void TestUpdater::interactiveWithNothingNew()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    // No archive is published. An attempt to fetch a.zip would fail and bring up a dialog.
    box.writeRemoteList({"a.zip"});
    box.writeInstalledList({"a.zip"});
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts(), QStringList());
    QCOMPARE(form.LblStatus->text(), Done);
    QVERIFY(form.HasEnded());
    // The interactive run hands over to the main program even when there was nothing to install.
    QTRY_COMPARE(box.mainProgramStarts(), 1);
}

void TestUpdater::noServer_data()
{
    QTest::addColumn<bool>("checking");
    QTest::newRow("interactive") << false;
    QTest::newRow("checking") << true;
}

void TestUpdater::noServer()
{
    QFETCH(bool, checking);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    // Replaces the settings with one server that the sandbox's constructor wrote.
    box.writeSettings(0);
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), checking);
    QVERIFY(createForm(form));
    // In checking mode the run has already taken place inside createForm, so there is nothing to
    // click.
    if (!checking)
        QVERIFY(clickUpgrade(form));
    // The user is asked to choose a server only in the interactive case, and the window then stays
    // open for it; a check ends without a word.
    QCOMPARE(dialogs.shownTexts(), checking ? QStringList() : QStringList({QStringLiteral("请选择服务器！")}));
    QCOMPARE(form.HasEnded(), checking);
    QVERIFY(box.server().requests().isEmpty());
}

void TestUpdater::listCannotBeFetched_data()
{
    QTest::addColumn<bool>("checking");
    QTest::newRow("interactive") << false;
    QTest::newRow("checking") << true;
}

void TestUpdater::listCannotBeFetched()
{
    QFETCH(bool, checking);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    // The server itself answers, but the settings name a list it does not have, so the very first
    // request of the run fails.
    box.writeSettings(1, QStringLiteral("NoSuchList.ini"));
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), checking);
    QVERIFY(createForm(form));
    if (!checking)
        QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts(), checking ? QStringList() : QStringList({ConnectError}));
    // Interactively the form stays open after a failed list, whereas a failed archive ends it.
    QCOMPARE(form.HasEnded(), checking);
}

void TestUpdater::checkingModeWithNothingNewEndsQuietly()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.writeRemoteList({"a.zip"});
    box.writeInstalledList({"A.zip"});
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), true);
    QVERIFY(createForm(form));
    QVERIFY(form.HasEnded());
    QVERIFY(!form.isVisible());
    QVERIFY(dialogs.requests().isEmpty());
    // Gives an unwanted start time to show up. A check that finds nothing must leave the main
    // program alone.
    QTest::qWait(200);
    QCOMPARE(box.mainProgramStarts(), 0);
}

void TestUpdater::checkingModeCreatesInstalledList()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.writeRemoteList({"a.zip"});
    DialogScript dialogs;
    // Set before createForm, because the prompt opens during that call. Rejected stands for the
    // user's "否".
    dialogs.handleModal([](QDialog *) { return int(QDialog::Rejected); });
    TForm1 form(box.updaterProgram(), true);
    QVERIFY(createForm(form));
    QCOMPARE(dialogs.modalNames(), QStringList({"frmMsg"}));
    QVERIFY(form.HasEnded());
    // Declining still leaves an installed list behind, but an empty one: a.zip is not recorded and
    // will be offered again.
    QVERIFY(QFileInfo::exists(box.updater() + QStringLiteral("UpdList.ini")));
    QCOMPARE(box.installedList(), QStringList());
    // Before the user agrees, only the list is fetched, neither the signature nor the archive.
    QCOMPARE(box.server().requestedPaths(), QStringList({"/RemoteList.ini"}));
}

void TestUpdater::checkingModeConfirmedThenUpdates()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.writeRemoteList({"a.zip"});
    box.publishArchive(QStringLiteral("a.zip"), oneFile("new"), OneLine);
    DialogScript dialogs;
    dialogs.handleModal([](QDialog *) { return int(QDialog::Accepted); });
    TForm1 form(box.updaterProgram(), true);
    QVERIFY(createForm(form));
    // Agreeing to the prompt installs nothing yet. It only opens the window, with the progress at
    // 0 and the status cleared, and the update waits for the button.
    QVERIFY(!form.HasEnded());
    QVERIFY(form.IsConfirmed());
    QVERIFY(form.isVisible());
    QCOMPARE(form.ProgressBar1->value(), 0);
    QCOMPARE(form.LblStatus->text(), QString());
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray());

    QVERIFY(clickUpgrade(form));
    // Still a single prompt after the second run: the confirmed form does not ask again.
    QCOMPARE(dialogs.modalNames(), QStringList({"frmMsg"}));
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("new"));
    QCOMPARE(box.installedList(), QStringList({"a.zip"}));
    QVERIFY(form.HasEnded());
    QTRY_COMPARE(box.mainProgramStarts(), 1);
}

void TestUpdater::promptCheckBoxWritesAndRemovesMarker_data()
{
    // The box starts unticked, so an odd number of clicks leaves it ticked and an even number
    // unticked; the marker must follow that final state.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("readOnlyMarkerBefore");
    QTest::addColumn<bool>("marker");
    QTest::newRow("ticked") << 1 << false << true;
    QTest::newRow("ticked and unticked") << 2 << false << false;
    QTest::newRow("read-only marker, ticked and unticked") << 2 << true << false;
    QTest::newRow("read-only marker, ticked") << 1 << true << true;
}

void TestUpdater::promptCheckBoxWritesAndRemovesMarker()
{
    QFETCH(int, clicks);
    QFETCH(bool, readOnlyMarkerBefore);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (readOnlyMarkerBefore) {
        writeFile(folder + QStringLiteral("NOMSG.DAT"), "old");
        // With read permission only, the old marker cannot simply be opened and rewritten by an
        // ordinary user, yet ticking must replace its content and unticking must remove it.
        QFile::setPermissions(folder + QStringLiteral("NOMSG.DAT"), QFile::ReadOwner);
    }
    TfrmMsg prompt(folder);
    for (int i = 0; i < clicks; ++i)
        prompt.CheckBox1->click();
    QFETCH(bool, marker);
    // Looks at all files in the folder, not at one name, so a second marker beside the old one
    // would be noticed too.
    const QStringList markers = QDir(folder).entryList(QDir::Files);
    if (marker) {
        QCOMPARE(markers.size(), 1);
        QCOMPARE(readFile(folder + markers.first()), QByteArray("NoMsg\r\n"));
    } else {
        QCOMPARE(markers, QStringList());
    }
}

void TestUpdater::promptLayout()
{
    // The check box is never clicked here, so the shared temporary folder is only passed along.
    TfrmMsg prompt(QDir::tempPath());
    QCOMPARE(prompt.windowTitle(), QStringLiteral("Velmarin－在线更新"));
    QCOMPARE(prompt.Label1->text(), QStringLiteral("服务器上有更新版本是否运行在线更新程序进行更新？"));
    QCOMPARE(prompt.CheckBox1->text(), QStringLiteral("不再提示"));
    QVERIFY(!prompt.CheckBox1->isChecked());
    QCOMPARE(prompt.BitBtn1->text(), QStringLiteral("是"));
    QCOMPARE(prompt.BitBtn2->text(), QStringLiteral("否"));
    QVERIFY(prompt.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(prompt.Timer1->interval(), 50);
    // The timer already runs before the prompt is shown.
    QVERIFY(prompt.Timer1->isActive());
    prompt.show();
    prompt.BitBtn1->click();
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
}

void TestUpdater::windowLayout()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    // Two entries for the same server: the box must list both and preselect the first.
    box.writeSettings(2);
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Velmarin－在线更新"));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.Label1->text(), QStringLiteral("请选择服务器："));
    QCOMPARE(form.CobServer->count(), 2);
    QCOMPARE(form.CobServer->currentIndex(), 0);
    QCOMPARE(form.CobServer->currentText(), box.server().baseUrl());
    QCOMPARE(form.LblStatus->text(), QStringLiteral("......"));
    QCOMPARE(form.LblStatus->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(form.BBDownload->text(), QStringLiteral("升级"));
    QCOMPARE(form.BBCancel->text(), QStringLiteral("取消"));
    QVERIFY(!form.Image1->pixmap().isNull());
    // Both working folders must exist once createForm has returned, before any update is started.
    QVERIFY(QFileInfo(box.updater() + QStringLiteral("UpdateData")).isDir());
    QVERIFY(QFileInfo(box.updater() + QStringLiteral("TempData")).isDir());
    form.show();
    // Cancelling both ends the form and hides it; it was shown first so that the second check
    // means something.
    form.BBCancel->click();
    QVERIFY(form.HasEnded());
    QVERIFY(!form.isVisible());
}

KELVO_REGISTER_TEST(TestUpdater)
#include "TestUpdater.moc"
