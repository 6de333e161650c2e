/*
 * Runs the file helpers against pipes, sockets, devices and links to pipes, then against ordinary
 * files, links, missing paths and folders. One shared table of operations is crossed with the
 * kinds of special file, and each pair must throw SpecialFileError without the pipe being opened
 * or the folder changed. Further tests check the status and bytes that RegularFile::read reports,
 * whether it hands back an already known buffer, and that AtomicFile::tryCopy either finishes or
 * leaves the target alone. The tests that touch files each work in a fresh temporary folder, since
 * several of them count its entries afterwards.
 */
#include "TestRegistry.h"
#include "CommonTestSupport.h"

#include "AtomicFile.h"
#include "IniFile.h"
#include "RegularFile.h"
#include "SpecialFile.h"
#include "SpecialFileError.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace TestSupport;

namespace {

using Operation = std::function<void(const QString &path)>;

// Every way the programs read or write one of their files by path.
const QList<QPair<const char *, Operation>> &operations()
{
    // The list is built once and returned by reference, because test rows store an index into it
    // and not the function itself. The data method and the test must therefore see the same order.
    // New entries are picked up without further changes.
    static const QList<QPair<const char *, Operation>> all = {
        {"read", [](const QString &path) { QByteArray bytes; RegularFile::read(path, &bytes); }},
        {"readAll", [](const QString &path) { RegularFile::readAll(path); }},
        {"INI read", [](const QString &path) { IniFile(path).readString("appcfg", "datapath"); }},
        {"INI sections", [](const QString &path) { IniFile(path).readSections(); }},
        {"INI write", [](const QString &path) { IniFile(path).writeString("appcfg", "datapath", "x"); }},
        {"INI erase", [](const QString &path) { IniFile(path).eraseSection("appcfg"); }},
        {"atomic write", [](const QString &path) { AtomicFile::write(path, "new"); }},
        {"atomic write in pieces", [](const QString &path) {
             // Takes the streaming route instead of the static write(). commit() is reached only
             // if open() succeeded and the device took all 3 bytes of "new". An exception leaves
             // the lambda from whichever call throws it.
             AtomicFile file(path);
             file.allowWritingInPlace();
             if (file.open() && file.device()->write("new") == 3)
                 file.commit();
         }},
        {"copy from", [](const QString &path) { AtomicFile::copy(path, path + QStringLiteral(".copy")); }},
        {"copy onto", [](const QString &path) {
             // The source lives in its own folder, shared by all rows, because the test counts the
             // entries in the folder under test and a source file there would spoil that count. By
             // contrast, "copy from" aims its output beside the special file, so a copy made by
             // mistake shows up in the count.
             static QTemporaryDir sourceDir;
             const QString source = sourceDir.filePath(QStringLiteral("source.ini"));
             writeFile(source, "[a]\r\n");
             AtomicFile::copy(source, path);
         }},
        {"XML load", [](const QString &path) { XmlDocument::load(path); }},
    };
    return all;
}

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    void specialFilesRefused_data();
    void specialFilesRefused();
    void ordinaryPaths_data();
    void ordinaryPaths();
    void readAgainstKnownBytes_data();
    void readAgainstKnownBytes();
    void copies_data();
    void copies();
};

void TestRegularFile::specialFilesRefused_data()
{
    QTest::addColumn<SpecialFile::Kind>("kind");
    // Index into operations(). Four kinds times eleven operations give 44 rows, named by kind and
    // operation so that a failure tells which pair broke.
    QTest::addColumn<int>("operation");
    for (SpecialFile::Kind kind : {SpecialFile::Kind::Pipe, SpecialFile::Kind::Socket, SpecialFile::Kind::Device,
                                   SpecialFile::Kind::LinkToPipe}) {
        for (int i = 0; i < operations().size(); ++i) {
            const QString row = SpecialFile::name(kind) + QStringLiteral(", ") + QLatin1String(operations().at(i).first);
            QTest::newRow(qPrintable(row)) << kind << i;
        }
    }
}

// Refused with the clear message, at once, and left as it was.
void TestRegularFile::specialFilesRefused()
{
    QFETCH(SpecialFile::Kind, kind);
    QFETCH(int, operation);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvo.ini"));
    QString error;
    QVERIFY2(SpecialFile::make(kind, path, &error), qPrintable(error));

    QString message;
    bool refused = false;
    {
        // A link is not itself a pipe, so for LinkToPipe the watch goes on the pipe it leads to,
        // at path + ".pipe". The inner block ends the watch before the folder and the special file
        // are inspected.
        const SpecialFile::Watch watch(kind == SpecialFile::Kind::LinkToPipe ? path + ".pipe" : path);
        try {
            operations().at(operation).second(path);
        } catch (const SpecialFileError &e) {
            refused = true;
            message = e.message();
        } catch (const KelvoError &e) {
            // Another KelvoError does not count as a refusal. Its text is kept only so that the
            // failing check on refused can print what was thrown instead.
            message = e.message();
        }
        QVERIFY2(!watch.fired(), "opened the pipe for a blocking read or write");
    }
    QVERIFY2(refused, qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("不是普通文件")), qPrintable(message));
    QVERIFY(SpecialFile::isStill(kind, path));
    // QDir::System is needed because Qt lists pipes, sockets and devices only under that filter. A
    // link to a pipe counts as two entries, the link and its pipe, and the other kinds as one.
    // Anything more is a file the operation left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(),
             kind == SpecialFile::Kind::LinkToPipe ? 2 : 1);
}

void TestRegularFile::ordinaryPaths_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("file") << "file" << int(RegularFile::Status::Read) << QByteArray("[a]\r\nb=1\r\n");
    QTest::newRow("empty file") << "empty" << int(RegularFile::Status::Read) << QByteArray();
    QTest::newRow("link to a file") << "link" << int(RegularFile::Status::Read) << QByteArray("[a]\r\nb=1\r\n");
    QTest::newRow("missing") << "missing" << int(RegularFile::Status::Missing) << QByteArray();
    QTest::newRow("dangling link") << "dangling" << int(RegularFile::Status::Missing) << QByteArray();
    // A path that runs through a plain file, such as Kelvo.ini/inner.ini, cannot exist, so it
    // counts as missing and not as unreadable.
    QTest::newRow("below a file") << "below-file" << int(RegularFile::Status::Missing) << QByteArray();
    // A folder cannot block: it stays a file that cannot be read.
    QTest::newRow("folder") << "folder" << int(RegularFile::Status::Unreadable) << QByteArray();
}

void TestRegularFile::ordinaryPaths()
{
    QFETCH(QString, situation);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Kelvo.ini"));
    const QString target = dir.filePath(QStringLiteral("target.ini"));
    if (situation == QLatin1String("file"))
        writeFile(path, bytes);
    else if (situation == QLatin1String("empty"))
        writeFile(path, QByteArray());
    else if (situation == QLatin1String("link")) {
        // The target is written first, so this link resolves. The dangling case makes the same
        // link but never creates the target.
        writeFile(target, bytes);
        QVERIFY(QFile::link(target, path));
    } else if (situation == QLatin1String("dangling"))
        QVERIFY(QFile::link(target, path));
    else if (situation == QLatin1String("below-file")) {
        writeFile(path, "x");
        path += QStringLiteral("/inner.ini");
    } else if (situation == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    // Starts with old content so that the rows expecting no bytes prove that read() clears the
    // buffer, even when the file is missing or unreadable.
    QByteArray read("left over");
    QString error;
    QCOMPARE(int(RegularFile::read(path, &read, &error)), status);
    QCOMPARE(read, bytes);
    // Only Unreadable comes with an error text. A missing file is an ordinary result and leaves
    // the text empty.
    QCOMPARE(error.isEmpty(), status != int(RegularFile::Status::Unreadable));
    QVERIFY(!RegularFile::isSpecial(path));
    // Must simply return for these paths, including the missing ones and the folder. An exception
    // here fails the test.
    RegularFile::refuseSpecial(path);
}

void TestRegularFile::readAgainstKnownBytes_data()
{
    // The bytes known from an earlier read, the file's bytes now, and whether
    // the read gives back the known ones themselves.
    QTest::addColumn<QByteArray>("known");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<bool>("shared");
    // 3 MiB plus a 10-byte tail, 3145738 bytes in all, so that a comparison made piece by piece
    // has to go through several pieces.
    const QByteArray large = QByteArray(3 << 20, 'k') + "[a]\r\nb=1\r\n";
    QByteArray largeChangedAtEnd = large;
    // The last two bytes are \r and \n, so size - 3 is the '1' of "b=1". Only a comparison that
    // reaches the very end notices the change.
    largeChangedAtEnd[largeChangedAtEnd.size() - 3] = '2';
    QByteArray largeChangedInSecondPiece = large;
    // Lies just past the first MiB, with equal bytes before and after it. A match in the first and
    // last parts must not be enough.
    largeChangedInSecondPiece[(1 << 20) + 5] = 'x';
    QTest::newRow("unchanged") << QByteArray("[a]\r\nb=1\r\n") << QByteArray("[a]\r\nb=1\r\n") << true;
    QTest::newRow("unchanged, several pieces") << large << large << true;
    QTest::newRow("same size, other bytes") << QByteArray("[a]\r\nb=1\r\n") << QByteArray("[a]\r\nb=2\r\n") << false;
    QTest::newRow("same size, changed in the last piece") << large << largeChangedAtEnd << false;
    QTest::newRow("same size, changed in a later piece") << large << largeChangedInSecondPiece << false;
    QTest::newRow("grown") << QByteArray("[a]\r\n") << QByteArray("[a]\r\nb=1\r\n") << false;
    QTest::newRow("shrunk") << QByteArray("[a]\r\nb=1\r\n") << QByteArray("[a]\r\n") << false;
    QTest::newRow("emptied") << QByteArray("[a]\r\n") << QByteArray() << false;
    QTest::newRow("nothing known") << QByteArray() << QByteArray("[a]\r\n") << false;
}

void TestRegularFile::readAgainstKnownBytes()
{
    QFETCH(QByteArray, known);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, shared);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvo.ini"));
    writeFile(path, onDisk);
    QByteArray read;
    QCOMPARE(int(RegularFile::read(path, &read, nullptr, &known)), int(RegularFile::Status::Read));
    QCOMPARE(read, onDisk);
    // isSharedWith() compares the underlying buffers and not the contents, so true means that
    // read() handed back the known array itself rather than an equal copy.
    QCOMPARE(read.isSharedWith(known), shared);

    // An INI file read again after a change of the same size sees the change.
    IniFile ini(path);
    // The same IniFile object serves both reads. Both versions are 10 bytes long and may be
    // written within one timestamp step, so size and time alone could not reveal the change.
    writeFile(path, "[a]\r\nb=1\r\n");
    QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("1"));
    writeFile(path, "[a]\r\nb=2\r\n");
    QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("2"));
}

void TestRegularFile::copies_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("targetThere");
    QTest::addColumn<bool>("copied");
    QTest::newRow("new target") << "file" << false << true;
    QTest::newRow("over an existing target") << "file" << true << true;
    // The rows that fail need a target in place, because the test opens the target in every row
    // and expects "before" in it when nothing was copied.
    QTest::newRow("missing source") << "missing" << true << false;
    QTest::newRow("folder as source") << "folder" << true << false;
}

// A copy is whole with the source's permissions, or the target stays as it
// was and nothing is left beside it.
void TestRegularFile::copies()
{
    QFETCH(QString, source);
    QFETCH(bool, targetThere);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from.xml"));
    const QString to = dir.filePath(QStringLiteral("to.xml"));
    const QByteArray bytes = QByteArray(3 << 20, 'x') + "end";
    if (source == QLatin1String("file")) {
        writeFile(from, bytes);
        // The source has no write permission, so the copy has to receive its data although its
        // final permissions forbid writing.
        QVERIFY(QFile::setPermissions(from, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup));
    } else if (source == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(from));
    if (targetThere)
        writeFile(to, "before");

    // What the "user" bits say depends on who runs the test.
    const QFile::Permissions ownerGroupOther(0x7077);
    QString reason;
    QCOMPARE(AtomicFile::tryCopy(from, to, &reason), copied);
    // A reason is given exactly when the copy fails. In the failing rows the source is at fault,
    // so the text must begin with the source path and not the target's.
    QCOMPARE(reason.isEmpty(), copied);
    if (!copied)
        QVERIFY2(reason.startsWith(from + QStringLiteral(": ")), qPrintable(reason));
    QFile target(to);
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), copied ? bytes : QByteArray("before"));
    // The mask keeps the owner, group and other digits and drops the 0x0700 digit. What remains
    // must equal 0x5040: read and execute for the owner, read for the group.
    if (copied)
        QCOMPARE(QFileInfo(to).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup);
    // Hidden files are counted too, so a temporary file with a leading dot would be noticed.
    // Folders are not, so a folder as source leaves only to.xml and the expected count is 1.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             source == QLatin1String("file") ? 2 : 1);
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
KELVO_REGISTER_TEST(TestRegularFile)
#include "TestRegularFile.moc"
