/*
 * These tests drive the updater's window against a server, lists and archives that go past what it
 * accepts, then look at what it leaves behind. A typical test fills an UpdateSandbox with a list
 * and an archive, puts a DialogScript in place to catch messages, creates TForm1 and clicks its
 * upgrade button. The outcome is read from the texts shown, the files on disk, the requests the
 * server saw and the starts of the main program. The sandbox has to be filled before the click.
 * Two tests skip the window and call TUpdateArchive and TUnpackedFile directly; another calls
 * TUpdateLists.
 */
#include "KelvoError.h"
#include "TForm1.h"
#include "TLineFile.h"
#include "TUnpackedFile.h"
#include "TUpdateArchive.h"
#include "TUpdateFiles.h"
#include "TUpdateLists.h"
#include "TestRegistry.h"
#include "UpdateTestSupport.h"
#include "UpdaterIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QCloseEvent>
#include <QDialog>
#include <QRandomGenerator>
#include "Platform.h"
#include <cstring>
#include <functional>

namespace {

// Most tests compare just the first line of a message with these texts, since the reason for the
// failure follows on further lines.
const QString ConnectError = QStringLiteral("连接服务器出错，请重试！");
const QString UnpackError = QStringLiteral("文件解压错误，更新失败！");
// The left side names the entry in the archive, the right side the place below the installation
// folder, written with a backslash. This line installs the entry as bin/Kelvo.txt.
const QStringList OneLine = {QStringLiteral("Kelvo.txt=bin\\Kelvo.txt")};

// A server that answers every request with a body without end and without
// an announced length, as a server gone wrong does; it stops on its own
// after a bound so that a test without the cap still ends.
class EndlessServer : public QObject {
public:
    // 16 << 20 is 16777216 bytes. serverListIsCapped demands that less than half of it was sent,
    // which tells a client that hung up from a server that ran out.
    static constexpr qint64 Bound = 16 << 20;
    EndlessServer()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; baseUrl()
        // reads the chosen one back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // nextPendingConnection() returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // A request can arrive in several pieces. The property on the socket keeps the
                    // header from being written a second time into the middle of the body.
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // Without Content-Length the body ends when the connection closes, so the
                    // client cannot refuse it by an announced size and has to count what arrives.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
                    more(socket);
                });
                // Each write that leaves the buffer asks for more, so the stream runs on as fast
                // as the client takes it, with no timer or loop here.
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { more(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }

private:
    // Queues one more block, or closes the connection once the bound is reached. It is called
    // after the header and again from bytesWritten.
    void more(QTcpSocket *socket)
    {
        // With more than 262144 bytes still waiting nothing is added. This keeps m_sent close to
        // what the client really took; otherwise the buffer could fill up to the bound while the
        // client has long stopped reading.
        if (socket->bytesToWrite() > (256 << 10))
            return;
        if (m_sent >= Bound) {
            socket->disconnectFromHost();
            return;
        }
        // The line has 23 bytes, so a block has 23 * 4096 = 94208 bytes. A client that never stops
        // would get 179 blocks before m_sent passes the bound.
        const QByteArray lines = QByteArray("endless-list-line.zip\r\n").repeated(4096);
        m_sent += lines.size();
        socket->write(lines);
    }
    QTcpServer m_server;
    // Counts bytes queued, not bytes received, and over every connection together, so a client
    // that connects again does not get a fresh allowance.
    qint64 m_sent = 0;
};

// Replaces the sandbox's update.ini so that the updater asks another server for its list. It is
// called before the form is created.
void writeSettingsFor(const UpdateSandbox &box, const QString &baseUrl)
{
    writeFile(box.updater() + QStringLiteral("update.ini"),
              "[server]\r\ncount=1\r\nserver1=" + baseUrl.toLatin1() + "\r\npath1=/\r\nfilename1=RemoteList.ini\r\n");
}

// A text without a line break comes back whole, so this also works for messages of a single line.
QString firstLine(const QString &text)
{
    return text.section(QStringLiteral("\r\n"), 0, 0);
}

// The modes of a file for its owner, group and others, as chmod gives them.
int modeOf(const QString &path)
{
    const QFile::Permissions p = QFile::permissions(path);
    int mode = 0;
    // QFile may also report flags for the current user. They are left out here, so the result
    // depends on owner, group and others alone: a file the owner can write and others can read
    // gives 0400 + 0200 + 0040 + 0004 = 0644.
    const std::pair<QFile::Permission, int> bits[] = {
        {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100},
        {QFile::ReadGroup, 0040}, {QFile::WriteGroup, 0020}, {QFile::ExeGroup, 0010},
        {QFile::ReadOther, 0004}, {QFile::WriteOther, 0002}, {QFile::ExeOther, 0001}};
    for (const auto &[permission, bit] : bits) {
        if (p & permission)
            mode |= bit;
    }
    return mode;
}

// Builds the entries of an update archive: UpdateList.ini comes first, with CRLF after each line,
// then the files. The list is an entry too and counts towards a limit on entries.
QList<UpdateSandbox::RawEntry> listAnd(const QList<UpdateSandbox::RawEntry> &files, const QStringList &lines)
{
    QByteArray list;
    for (const QString &line : lines)
        list += line.toUtf8() + "\r\n";
    return QList<UpdateSandbox::RawEntry>{{QStringLiteral("UpdateList.ini"), list}} + files;
}

} // namespace

// What a server or an archive sends is bounded: sizes, counts, kinds of
// files, modes, and how much of it a message repeats.
class TestUpdateBounds : public QObject {
    Q_OBJECT
private slots:
    // progressFollowsTheCurrentFile sets this variable. Clearing it before each test, rather than
    // at the end of that one, also works when that test stops at a failed check.
    void init() { qunsetenv("KELVO_UPDATE_TIMEOUT_MS"); }
    void serverListIsCapped_data();
    void serverListIsCapped();
    void newArchives_data();
    void newArchives();
    void installedFilesGetNormalModes_data();
    void installedFilesGetNormalModes();
    void linksAndDevicesAreRefused_data();
    void linksAndDevicesAreRefused();
    void tooManyFilesAreRefused_data();
    void tooManyFilesAreRefused();
    void unpackLimits_data();
    void unpackLimits();
    void unpackedFileStopsAtItsLimit();
    void readOnlyTreeIsLeftToThePackageManager_data();
    void readOnlyTreeIsLeftToThePackageManager();
    void longNamesAreShortenedInMessages_data();
    void longNamesAreShortenedInMessages();
    void progressFollowsTheCurrentFile();
    void mainProgramQuestionIsNotCovered();
    void cancelEndsTheProgramAfterAnError();
};

void TestUpdateBounds::serverListIsCapped_data()
{
    // "endless" picks the server that announces no size; "checking" picks the updater that runs on
    // its own and must stay silent.
    QTest::addColumn<bool>("endless");
    QTest::addColumn<bool>("checking");
    QTest::newRow("announced, interactive") << false << false;
    QTest::newRow("announced, checking") << false << true;
    QTest::newRow("endless, interactive") << true << false;
    QTest::newRow("endless, checking") << true << true;
}

// A list larger than any list of names is refused as soon as it is known to
// be, and nothing of it stays on the disk.
void TestUpdateBounds::serverListIsCapped()
{
    QFETCH(bool, endless);
    QFETCH(bool, checking);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    EndlessServer server;
    // The announced list has 40000 lines of 30 bytes, 1200000 bytes in all, which is above the
    // 1048576 bytes the message names. The sandbox's own server delivers it, while the endless
    // case needs settings that point elsewhere.
    if (endless)
        writeSettingsFor(box, server.baseUrl());
    else
        writeFile(box.serverFolder() + QStringLiteral("RemoteList.ini"),
                  QByteArray("a-long-archive-name-0000.zip\r\n").repeated(40000));
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), checking);
    QVERIFY(createForm(form));
    // A checking updater does its work while the form is created, so only the interactive one
    // needs the click.
    if (!checking)
        QVERIFY(clickUpgrade(form));
    if (checking) {
        QCOMPARE(dialogs.requests().size(), 0);
    } else {
        // One message, not one per attempt, and it names the limit in bytes so that the user can
        // tell this from a lost connection.
        QCOMPARE(dialogs.shownTexts().size(), 1);
        QCOMPARE(firstLine(dialogs.shownTexts().first()), ConnectError);
        QVERIFY2(dialogs.shownTexts().first().contains(QStringLiteral("1048576 字节")),
                 qPrintable(dialogs.shownTexts().first()));
    }
    // The checking updater has to be finished by now. For the interactive one this check demands
    // nothing, as its window may stay open.
    QVERIFY(form.HasEnded() || !checking);
    QVERIFY(!QFileInfo::exists(form.LocalListPath()));
    // The margin between the limit and 8388608 bytes leaves room for data already in the socket
    // buffers when the client hangs up. In the announced case a single request is expected: no
    // second attempt and no archive.
    if (endless)
        QVERIFY2(server.sent() < EndlessServer::Bound / 2, qPrintable(QString::number(server.sent())));
    else
        QCOMPARE(box.server().requestedPaths(), QStringList({"/RemoteList.ini"}));
    QCOMPARE(box.mainProgramStarts(), 0);
}

void TestUpdateBounds::newArchives_data()
{
    QTest::addColumn<QStringList>("remote");
    QTest::addColumn<QStringList>("installed");
    // The result keeps the order of the server's list. Names are compared without regard to case,
    // and of a name listed twice the first spelling stays: "b.zip", "a.zip", "B.zip" gives
    // "b.zip", "a.zip".
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing installed") << QStringList{"a.zip", "b.zip"} << QStringList{}
                                       << QStringList{"a.zip", "b.zip"};
    QTest::newRow("installed in another case") << QStringList{"a.zip", "b.zip"} << QStringList{"A.ZIP"}
                                               << QStringList{"b.zip"};
    QTest::newRow("listed twice") << QStringList{"b.zip", "a.zip", "B.zip"} << QStringList{}
                                  << QStringList{"b.zip", "a.zip"};
    QTest::newRow("blank lines") << QStringList{"", " ", "a.zip"} << QStringList{""} << QStringList{"a.zip"};
    // Names are not trimmed: "a.zip " with its space differs from the installed "a.zip" and stays
    // in the result, although a line of nothing but spaces is dropped.
    QTest::newRow("whole lines only") << QStringList{"a.zip ", "a.zip"} << QStringList{"a.zip"}
                                      << QStringList{"a.zip "};
    QTest::newRow("Chinese names") << QStringList{QStringLiteral("更新一.zip"), QStringLiteral("更新二.zip")}
                                   << QStringList{QStringLiteral("更新一.zip")}
                                   << QStringList{QStringLiteral("更新二.zip")};
    QTest::newRow("all installed") << QStringList{"a.zip"} << QStringList{"b.zip", "a.zip"} << QStringList{};
}

void TestUpdateBounds::newArchives()
{
    QFETCH(QStringList, remote);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, expected);
    QCOMPARE(TUpdateLists::NewArchives(remote, installed), expected);
}

void TestUpdateBounds::installedFilesGetNormalModes_data()
{
    // The mode as the archive holds it, with the file type in the upper bits: 0100000 is a regular
    // file. The result is one of two modes, 0755 where the entry or the file it replaces is
    // executable and 0644 otherwise.
    QTest::addColumn<int>("entryMode");
    QTest::addColumn<int>("existingMode");  // 0: no file there before
    QTest::addColumn<int>("expected");
    QTest::newRow("world-writable file") << 0100666 << 0 << 0644;
    QTest::newRow("world-writable program") << 0100777 << 0 << 0755;
    QTest::newRow("private file") << 0100600 << 0 << 0644;
    QTest::newRow("group-writable program") << 0100775 << 0 << 0755;
    // Of the replaced file only being executable counts. Its write permission for group and others
    // is not carried over, so 0666 becomes 0644, while a replaced 0755 stays 0755 even though the
    // entry says 0644.
    QTest::newRow("replaces a world-writable file") << 0100644 << 0666 << 0644;
    QTest::newRow("replaces a program") << 0100644 << 0755 << 0755;
    // A mode of 0 means that the archive says nothing about it; the file must still end up
    // readable.
    QTest::newRow("no mode in the archive") << 0 << 0 << 0644;
}

void TestUpdateBounds::installedFilesGetNormalModes()
{
    QFETCH(int, entryMode);
    QFETCH(int, existingMode);
    QFETCH(int, expected);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    const QString installed = box.root() + QStringLiteral("bin/Kelvo.txt");
    if (existingMode != 0) {
        box.write(QStringLiteral("bin/Kelvo.txt"), "old");
        // Qt keeps owner, user, group and others in one hexadecimal digit each, so the octal
        // digits are moved apart. For 0755 the four parts are 0x7000, 0x0700, 0x0050 and 0x0005,
        // together 0x7755.
        QVERIFY(QFile::setPermissions(installed, QFile::Permissions(((existingMode & 0700) << 6) | ((existingMode & 0700) << 2)
                                                                     | ((existingMode & 070) << 1) | (existingMode & 07))));
        // Confirms the starting mode, so that a wrong conversion above cannot pass for a result of
        // the update.
        QCOMPARE(modeOf(installed), existingMode);
    }
    box.writeRemoteList({"a.zip"});
    box.publishRawArchive(QStringLiteral("a.zip"),
                          listAnd({{QStringLiteral("Kelvo.txt"), "new", unsigned(entryMode)}}, OneLine));
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    // A successful update shows no message, so any text here is an error.
    QCOMPARE(dialogs.shownTexts(), QStringList());
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("new"));
    QCOMPARE(modeOf(installed), expected);
}

void TestUpdateBounds::linksAndDevicesAreRefused_data()
{
    // The upper bits give the type, the lower nine are ordinary permissions. Only the type can
    // therefore be the ground for refusing these entries.
    QTest::addColumn<int>("mode");
    QTest::newRow("symbolic link") << 0120777;
    QTest::newRow("character device") << 0020666;
    QTest::newRow("block device") << 0060666;
    QTest::newRow("named pipe") << 0010666;
    QTest::newRow("socket") << 0140666;
}

// Such an entry would be installed as a plain file holding what it names;
// the whole archive is refused instead, before anything is unpacked.
void TestUpdateBounds::linksAndDevicesAreRefused()
{
    QFETCH(int, mode);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.write(QStringLiteral("bin/Kelvo.txt"), "old");
    box.writeRemoteList({"a.zip"});
    // For a link the content of the entry is the path it points to. The list line is valid, so
    // nothing but the entry's type can stop the install.
    box.publishRawArchive(QStringLiteral("a.zip"),
                          listAnd({{QStringLiteral("Kelvo.txt"), "../../../../etc/passwd", unsigned(mode)}}, OneLine));
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts().size(), 1);
    QCOMPARE(firstLine(dialogs.shownTexts().first()), UnpackError);
    QVERIFY2(dialogs.shownTexts().first().contains(QStringLiteral("链接或设备")), qPrintable(dialogs.shownTexts().first()));
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("old"));
    // UpdateList.ini stands before the bad entry in the archive, yet it is not here either: the
    // types are checked for the whole archive before the first entry is written.
    QCOMPARE(QDir(box.updater() + QStringLiteral("TempData")).entryList(QDir::Files), QStringList());
    // The refused archive must not be noted as installed, or later runs would take it for done and
    // skip it.
    QCOMPARE(box.installedList(), QStringList());
    // The main program is started even though the update failed. It runs as a process of its own,
    // so its start has to be waited for.
    QTRY_COMPARE(box.mainProgramStarts(), 1);
}

void TestUpdateBounds::tooManyFilesAreRefused_data()
{
    QTest::addColumn<bool>("entries");  // too many entries, else too many list lines
    QTest::newRow("files in the archive") << true;
    QTest::newRow("lines in UpdateList.ini") << false;
}

void TestUpdateBounds::tooManyFilesAreRefused()
{
    QFETCH(bool, entries);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.write(QStringLiteral("bin/Kelvo.txt"), "old");
    box.writeRemoteList({"a.zip"});
    QList<UpdateSandbox::RawEntry> files{{QStringLiteral("Kelvo.txt"), "new"}};
    QStringList lines = OneLine;
    // Either way only the count is wrong. The archive gets MaxFiles empty files besides
    // UpdateList.ini and Kelvo.txt, two more than allowed. The list gets MaxLines lines besides
    // the first, one too many, each a valid line with its own target.
    if (entries) {
        for (int i = 0; i < TUpdateArchive::MaxFiles; ++i)
            files << UpdateSandbox::RawEntry{QStringLiteral("f%1.txt").arg(i), QByteArray()};
    } else {
        for (int i = 0; i < TUpdateFiles::MaxLines; ++i)
            lines << QStringLiteral("Kelvo.txt=bin\\copy%1.txt").arg(i);
    }
    box.publishRawArchive(QStringLiteral("a.zip"), listAnd(files, lines));
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts().size(), 1);
    QCOMPARE(firstLine(dialogs.shownTexts().first()), UnpackError);
    // Both rows look for MaxFiles, so the message about the list's lines has to show that number
    // too.
    QVERIFY2(dialogs.shownTexts().first().contains(QString::number(TUpdateArchive::MaxFiles)),
             qPrintable(dialogs.shownTexts().first()));
    // The first line alone could have been carried out. The old text and the absence of copies
    // show that the list is refused as a whole, not cut off at its limit.
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("old"));
    QCOMPARE(QDir(box.root() + QStringLiteral("bin")).entryList(QDir::Files), QStringList({"Kelvo.txt"}));
    // Entries can be counted without unpacking. The list is itself one of the entries, so for too
    // many lines the folder is not checked.
    if (entries)
        QCOMPARE(QDir(box.updater() + QStringLiteral("TempData")).entryList(QDir::Files), QStringList());
    QCOMPARE(box.installedList(), QStringList());
}

void TestUpdateBounds::unpackLimits_data()
{
    // Both limits are inclusive: three files with 3145728 bytes pass, and a byte limit of 3145727
    // already refuses them.
    QTest::addColumn<qint64>("maxFiles");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("refused");
    // Three entries of 1 MB of zeros each: a few kB packed.
    QTest::newRow("within both") << qint64(3) << qint64(3 << 20) << false;
    QTest::newRow("one file too many") << qint64(2) << qint64(3 << 20) << true;
    QTest::newRow("one byte too many") << qint64(3) << qint64((3 << 20) - 1) << true;
    // Here a single entry of 1048576 bytes is over the limit, not just the sum.
    QTest::newRow("one entry larger than the disk") << qint64(3) << qint64(1000) << true;
}

// The limits hold before the first byte is written: a refused archive leaves
// the folder as it was.
void TestUpdateBounds::unpackLimits()
{
    QFETCH(qint64, maxFiles);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, refused);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    QList<UpdateSandbox::RawEntry> entries;
    for (int i = 0; i < 3; ++i)
        entries << UpdateSandbox::RawEntry{QStringLiteral("zeros%1.bin").arg(i), QByteArray(1 << 20, '\0')};
    box.publishRawArchive(QStringLiteral("bomb.zip"), entries);
    // Makes sure that the archive is tiny beside the 3145728 bytes it unpacks to. A limit that
    // looked at the packed size would let it through.
    QVERIFY(QFileInfo(box.archivePath(QStringLiteral("bomb.zip"))).size() < 100000);
    QTemporaryDir out;
    TUpdateArchive::Limits limits;
    limits.maxFiles = maxFiles;
    limits.maxBytes = quint64(maxBytes);
    if (refused) {
        // With one byte too few the first two files would still fit, so the empty folder shows
        // that the sum is taken before anything is written.
        QVERIFY_THROWS_EXCEPTION(KelvoError, TUpdateArchive::Unpack(box.archivePath(QStringLiteral("bomb.zip")), out.path(), limits));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
    } else {
        TUpdateArchive::Unpack(box.archivePath(QStringLiteral("bomb.zip")), out.path(), limits);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 3);
    }
}

// An entry that brings more than it announced stops at that size, however
// much more it would inflate to.
void TestUpdateBounds::unpackedFileStopsAtItsLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry"));
    {
        // Slice() gives the buffer to fill and Put(n) takes the first n bytes of it. The first 8
        // bytes fit into 10; the next 8 would make 16, so that call throws.
        TUnpackedFile file(path, 10, 10);
        std::memset(file.Slice(), 'x', 8);
        file.Put(8);
        std::memset(file.Slice(), 'y', 8);
        QVERIFY_THROWS_EXCEPTION(KelvoError, file.Put(8));
    }
    // Checked after the block, when the file object is gone: the 8 bytes that were accepted must
    // not stay behind as a truncated file.
    QVERIFY(!QFileInfo::exists(path));
    // Exactly 10 bytes are still allowed, and the same path can be used again after the refusal.
    // Close() comes before the content is read back.
    TUnpackedFile file(path, 10, 10);
    std::memset(file.Slice(), 'x', 10);
    file.Put(10);
    file.Close();
    QCOMPARE(readFile(path), QByteArray(10, 'x'));
}

void TestUpdateBounds::readOnlyTreeIsLeftToThePackageManager_data()
{
    QTest::addColumn<bool>("checking");
    QTest::newRow("interactive") << false;
    QTest::newRow("checking") << true;
}

// The installation of a package belongs to the system's package manager:
// the updater says so and asks no server anything.
void TestUpdateBounds::readOnlyTreeIsLeftToThePackageManager()
{
    QFETCH(bool, checking);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.publishOneFileUpdate();
    DialogScript dialogs;
    dialogs.handleModals([](QDialog *) { return int(QDialog::Accepted); });
    // This form is created while the folders can still be written, so its click meets a tree that
    // has become read-only. The checker is only constructed here; its work starts in createForm,
    // inside the block below.
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    TForm1 checker(box.updaterProgram(), true);
    // Readable by anyone: the checking updater reads its settings meanwhile.
    QFile::setPermissions(box.tree().folder(), QFile::permissions(box.tree().folder()) | QFile::ReadOther
                                                   | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    {
        // The folders are read-only as long as this object lives. The block ends before the
        // results are read, which also lets the sandbox be removed afterwards.
        const ReadOnlyFolders readOnly({box.root(), box.updater()});
        QVERIFY(readOnly.isValid());
        if (checking)
            QVERIFY(createForm(checker));
        else
            QVERIFY(clickUpgrade(form));
    }
    // An update is waiting on the server, so an empty request log means that the updater decided
    // before asking, not that there was nothing to fetch.
    QVERIFY(box.server().requests().isEmpty());
    if (checking) {
        QVERIFY(checker.HasEnded());
        QCOMPARE(dialogs.requests().size(), 0);
    } else {
        QCOMPARE(dialogs.shownTexts().size(), 1);
        const QString text = dialogs.shownTexts().first();
        QVERIFY2(text.contains(QStringLiteral("软件包管理器")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("sudo apt-get install --only-upgrade kelvo")), qPrintable(text));
        QVERIFY(!text.contains(ConnectError));
        // The interactive window stays open and usable after the message, while the checking one
        // has ended without a word.
        QVERIFY(form.BBDownload->isEnabled());
        QVERIFY(!form.HasEnded());
    }
    // The published update would have put "new" here.
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray());
}

void TestUpdateBounds::longNamesAreShortenedInMessages_data()
{
    QTest::addColumn<QString>("fault");
    // Of 50 refused lines the message counts 40 as further ones, which leaves ten to be named.
    // Together with a first line and the count that makes 12, the number of lines allowed below.
    QTest::addColumn<QString>("shown");  // what the message must still say
    QTest::newRow("a 5000-byte list line") << "longline" << QStringLiteral("要把文件装到安装文件夹以外");
    QTest::newRow("many refused lines") << "manylines" << QStringLiteral("另有 40 项");
    QTest::newRow("a long name on the server's list") << "longremote" << QStringLiteral("不是安全的文件名");
    QTest::newRow("many files that cannot be replaced") << "manyfailed" << QStringLiteral("无法更新");
}

// However long the names, the message keeps to a few short lines, so that
// its OK button stays on the screen.
void TestUpdateBounds::longNamesAreShortenedInMessages()
{
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    UpdateSandbox box;
    QVERIFY(box.isValid());
    QStringList lines = OneLine;
    const QString longName = QString(5000, QLatin1Char('x'));
    // The first two faults lead out of the installation folder with "..\"; the third names files
    // the archive does not hold. There arg(i) fills both places of %1, so that each line has its
    // own source and its own target.
    if (fault == QLatin1String("longline"))
        lines << QStringLiteral("Kelvo.txt=..\\") + longName;
    else if (fault == QLatin1String("manylines"))
        for (int i = 0; i < 50; ++i)
            lines << QStringLiteral("Kelvo.txt=..\\outside%1-%2.txt").arg(i).arg(QString(200, QLatin1Char('y')));
    else if (fault == QLatin1String("manyfailed"))
        for (int i = 0; i < 50; ++i)
            lines << QStringLiteral("missing%1.txt=bin\\%2%1.txt").arg(i).arg(QString(150, QLatin1Char('z')));
    box.publishArchive(QStringLiteral("a.zip"), {{QStringLiteral("Kelvo.txt"), "new"}}, lines);
    // The separator in "sub/" makes the long name unacceptable on the server's list, before any
    // archive is fetched. In the other cases the list is good and the fault lies in
    // UpdateList.ini.
    box.writeRemoteList({fault == QLatin1String("longremote") ? QStringLiteral("sub/") + longName : QStringLiteral("a.zip")});
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts().size(), 1);
    const QString text = dialogs.shownTexts().first();
    QVERIFY2(text.contains(shown), qPrintable(text));
    const QStringList textLines = text.split(QStringLiteral("\r\n"));
    QVERIFY2(textLines.size() <= 12, qPrintable(text));
    // The length is checked for each line, as one name of 5000 characters would widen the dialog
    // even in a short message.
    for (const QString &line : textLines)
        QVERIFY2(line.size() <= 120, qPrintable(line));
}

// The server stops sending in the middle of the archive: meanwhile the bar
// and the label show what of this file has arrived, not the end of the
// file before it.
void TestUpdateBounds::progressFollowsTheCurrentFile()
{
    // The download gives up after 3 seconds of silence. That must be longer than the 20 * 50 ms of
    // quiet the sampling below waits for, or the error would come before the sample.
    qputenv("KELVO_UPDATE_TIMEOUT_MS", "3000");
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.writeRemoteList({"a.zip"});
    QByteArray noise(2 << 20, Qt::Uninitialized);
    // The fixed seed gives the same bytes, and so the same archive size and expected percentage,
    // on each run.
    QRandomGenerator generator(7);
    for (char &c : noise)
        c = char(generator.generate());
    box.publishRawArchive(QStringLiteral("a.zip"), listAnd({{QStringLiteral("Kelvo.txt"), noise}}, OneLine));
    // Noise does not pack: the archive has about its content's size.
    const qint64 size = QFileInfo(box.archivePath(QStringLiteral("a.zip"))).size();
    QVERIFY(size > (1 << 20));
    // About a third of the 2 MB archive: 700000 of some 2097152 bytes puts the bar near 33, far
    // from both 0 and the 100 that a finished list would leave.
    const qint64 stall = 700 * 1000;
    box.server().stallAfter(QStringLiteral("/a.zip"), stall);
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    form.show();
    int barDuringStall = -1;
    QString labelDuringStall;
    // Sampled once the server has been silent for a while.
    QTimer sample;
    sample.setInterval(50);
    int quietTicks = 0;
    // A bar without progress stands at -1 in Qt, so -2 cannot match on the first tick.
    int lastBar = -2;
    // Runs while clickUpgrade is handling events. A tick is quiet if the bar has not moved since
    // the last one, and counts only after the archive was requested, so a resting bar during the
    // list download is ignored. Twenty quiet ticks in a row trigger the single sample.
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (form.ProgressBar1->value() == lastBar && box.server().requestedPaths().contains(QStringLiteral("/a.zip")))
            ++quietTicks;
        else
            quietTicks = 0;
        lastBar = form.ProgressBar1->value();
        if (quietTicks == 20 && barDuringStall < 0) {
            barDuringStall = form.ProgressBar1->value();
            labelDuringStall = form.LblStatus->text();
        }
    });
    sample.start();
    QVERIFY(clickUpgrade(form));
    sample.stop();
    const int expected = int(qRound64(double(stall) * 100.0 / double(size)));
    QVERIFY2(barDuringStall >= 0, "the stall was never seen");
    // One percent either way allows for rounding.
    QVERIFY2(qAbs(barDuringStall - expected) <= 1,
             qPrintable(QStringLiteral("bar %1, expected %2").arg(barDuringStall).arg(expected)));
    QCOMPARE(labelDuringStall, QString::number(barDuringStall) + QLatin1Char('%'));
    // The whole text is compared here: a server that falls silent gives the plain connection
    // error, with no reason on further lines.
    QCOMPARE(dialogs.shownTexts(), QStringList({ConnectError}));
}

// Kelvo asks about its changed document before it closes; meanwhile the
// updater is no longer on top, and it is on top again afterwards.
void TestUpdateBounds::mainProgramQuestionIsNotCovered()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.publishOneFileUpdate();
    TForm1 form(box.updaterProgram(), false);
    struct Seen {
        bool onTop = true;
        bool shown = false;
    };
    QList<Seen> whileAsked;
    // Records the form's state at the moment of a question. It serves both the main window's close
    // event and the updater's own dialogs, so both kinds are held to the same rule.
    auto look = [&form, &whileAsked] {
        whileAsked << Seen{bool(form.windowFlags() & Qt::WindowStaysOnTopHint), form.isVisible()};
    };
    // Kelvo's window: refuses the first requests while its question is open.
    class Main : public QWidget {
    public:
        std::function<void()> asked;
        // With 2 the first two close requests are ignored and the third is accepted, so the
        // updater has to ask again until the window really closes.
        int refusals = 2;

    protected:
        void closeEvent(QCloseEvent *event) override
        {
            // The state is recorded before the answer, while the updater is still waiting.
            asked();
            if (refusals-- > 0)
                event->ignore();
            else
                event->accept();
        }
    } main;
    main.asked = look;
    main.show();
    // Makes the widget known under the class and title of the main program, by which the updater
    // finds the window it has to close.
    Platform::instance().publishWindow(&main, QStringLiteral("TFrmMain"), UpdaterIdentity::MainWindowTitle());
    DialogScript dialogs;
    dialogs.respondWith([&look](const Dialogs::Request &, QDialog *) {
        look();
        return Dialogs::Reply{Dialogs::Answer::Ok};
    });
    QVERIFY(createForm(form));
    form.show();
    // The starting state has to be on top, or the checks for its loss and return would prove
    // nothing.
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(clickUpgrade(form));
    // The window lives on the stack and must not stay published once this function returns, nor be
    // found by a later test.
    Platform::instance().withdrawWindow(&main);
    QVERIFY(whileAsked.size() >= 2);
    for (const Seen &seen : std::as_const(whileAsked)) {
        QVERIFY(!seen.onTop);
        // The updater gives up its place on top but stays visible; hiding it would not count as
        // making room.
        QVERIFY(seen.shown);
    }
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("new"));
}

// An error report during the install (an archive without its list) leaves
// the window open, and "取消" then ends the program.
void TestUpdateBounds::cancelEndsTheProgramAfterAnError()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    box.installFakeMainProgram();
    box.writeRemoteList({"a.zip"});
    box.publishRawArchive(QStringLiteral("a.zip"), {{QStringLiteral("Kelvo.txt"), "x"}});
    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    form.show();
    QVERIFY(clickUpgrade(form));
    // Exactly one error, and the window is still open behind it with its cancel button enabled.
    QCOMPARE(dialogs.count(Dialogs::Kind::Error), 1);
    QVERIFY(form.isVisible());
    QVERIFY(form.BBCancel->isEnabled());
    form.BBCancel->click();
    QVERIFY(form.HasEnded());
    QVERIFY(!form.isVisible());
}

// The class with its Q_OBJECT lives in this source file, so the moc output has to be included
// below, after the class is complete.
KELVO_REGISTER_TEST(TestUpdateBounds)
#include "TestUpdateBounds.moc"
