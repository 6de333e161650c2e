/*
 * Checks the updater's helpers by calling them directly and looking at what comes back or what is
 * left on disk. Text rules (list lines, destinations, plain names, folder layout) run over tables
 * of rows. The signing, unpacking, clearing, installing and copying tests build their input in a
 * temporary folder of their own, so no state passes from one test to the next. Refusals come in
 * several forms: an empty result, false, a KelvoError, or an entry in the copy's outcome.
 * writeRawArchive makes archives with exact raw names for the unpack tests.
 */
#include "KelvoError.h"
#include "TArchiveSignature.h"
#include "TLineFile.h"
#include "TUpdateArchive.h"
#include "TUpdateFiles.h"
#include "TUpdateFolders.h"
#include "TUpdateNames.h"
#include "TestRegistry.h"
#include "UpdateTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>
#include <zip.h>

// The updater's non-visual pieces: names, folders, lists, signatures, archives.
class TestUpdateParts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots through the meta-object and pairs them by name: splitPair_data
    // fills the table and splitPair runs once for each of its rows. Renaming one without the other
    // breaks the pair.
    void splitPair_data();
    void splitPair();
    void destination_data();
    void destination();
    void plainFileName_data();
    void plainFileName();
    void root_data();
    void root();
    void lineFileReadsBothLineEnds();
    void signatureAgreesWithLibsodium_data();
    void signatureAgreesWithLibsodium();
    void signatureRefusesChanges_data();
    void signatureRefusesChanges();
    void keyFiles();
    void unpackDropsFoldersAndDecodesNames();
    void unpackKeepsEveryByte_data();
    void unpackKeepsEveryByte();
    void unpackRefusesBadArchives_data();
    void unpackRefusesBadArchives();
    void installReplacesWithoutLosingTheOld();
    void clearingInBackgroundSparesNewFiles();
    void copyUpdateFiles();
};

void TestUpdateParts::splitPair_data()
{
    // The column names and types must match the QFETCH lines of the test, which look them up by
    // name at run time.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("pair") << "Kelvo.exe=bin\\Kelvo.exe" << "Kelvo.exe" << "bin\\Kelvo.exe";
    // Only the first equals sign divides the line, so a destination may itself contain one.
    QTest::newRow("first equals sign") << "a=b=c" << "a" << "b=c";
    // Without an equals sign the whole line lands in the destination and the source stays empty.
    // CopyUpdateFiles relies on the same kind of line changing nothing.
    QTest::newRow("no equals sign") << "bin\\x" << "" << "bin\\x";
    QTest::newRow("empty source") << "=help\\a" << "" << "help\\a";
    // The 250 letters after "a=" are cut to 200; the limit counts the destination alone, not the
    // line.
    QTest::newRow("cut to 200") << ("a=" + QString(250, QLatin1Char('d'))) << "a" << QString(200, QLatin1Char('d'));
    // The limit holds on the path without an equals sign as well: 210 characters come back as 200.
    QTest::newRow("no equals sign, cut") << QString(210, QLatin1Char('x')) << "" << QString(200, QLatin1Char('x'));
}

void TestUpdateParts::splitPair()
{
    QFETCH(QString, line);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    const TUpdateFiles::Pair pair = TUpdateFiles::SplitPair(line);
    QCOMPARE(pair.source, source);
    QCOMPARE(pair.destination, destination);
}

void TestUpdateParts::destination_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");
    // An expected path means the destination is accepted under /r/kelvo/, written with forward
    // slashes; an empty one means it is refused.
    QTest::newRow("windows separators") << "bin\\Kelvo" << "/r/kelvo/bin/Kelvo";
    QTest::newRow("slashes") << "help/a b.html" << "/r/kelvo/help/a b.html";
    QTest::newRow("chinese") << "help\\说明.txt" << "/r/kelvo/help/说明.txt";
    // The empty part between two separators, and the "." of the next row, are dropped rather than
    // refused.
    QTest::newRow("doubled separator") << "bin\\\\x" << "/r/kelvo/bin/x";
    QTest::newRow("dot folder") << ".\\bin\\x" << "/r/kelvo/bin/x";
    QTest::newRow("parent") << "..\\x" << "";
    // The first ".." cancels bin and the second would climb above the root, so looking for ".."
    // only at the start would miss this row.
    QTest::newRow("parent inside") << "bin\\..\\..\\x" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("absolute windows") << "\\windows\\x" << "";
    QTest::newRow("drive") << "C:\\x" << "";
    // A drive letter without a separator is relative to that drive's current folder on Windows, so
    // it is no path under the root, although it does not look absolute.
    QTest::newRow("drive relative") << "c:x" << "";
    // Windows reserves names such as NUL, COM1 and AUX in every folder, in either case and even
    // with an extension; the next two rows cover those forms.
    QTest::newRow("device") << "bin\\NUL" << "";
    QTest::newRow("device with extension") << "com1.txt" << "";
    QTest::newRow("device lower case") << "bin\\aux" << "";
    // A trailing separator leaves no file name to install to.
    QTest::newRow("folder only") << "bin\\" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("control character") << QString("bin\\a") + QChar(1) << "";
    // The name begins with CON but is not that device, so the match must be on the whole name
    // before the extension, not on a prefix.
    QTest::newRow("not a device") << "bin\\console.txt" << "/r/kelvo/bin/console.txt";
}

void TestUpdateParts::destination()
{
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    QCOMPARE(TUpdateNames::DestinationUnder(QStringLiteral("/r/kelvo/"), destination), expected);
}

void TestUpdateParts::plainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("archive") << "upd2024.zip" << true;
    QTest::newRow("chinese") << "更新一.zip" << true;
    QTest::newRow("folder") << "sub/a.zip" << false;
    // The backslash counts as a separator even on systems whose file names may contain one.
    QTest::newRow("windows folder") << "sub\\a.zip" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("device") << "PRN" << false;
    // On NTFS a colon would address a separate stream inside a.zip instead of a file of that name.
    QTest::newRow("colon") << "a.zip:stream" << false;
}

void TestUpdateParts::plainFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(TUpdateNames::IsPlainFileName(name), plain);
}

void TestUpdateParts::root_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("settings");
    // When the executable sits in a folder called update, the root is that folder's parent, while
    // the settings stay beside the executable.
    QTest::newRow("installed") << "/opt/kelvo/update/update" << "/opt/kelvo/" << "/opt/kelvo/update/update.ini";
    // The folder is recognised in either case, but the settings path keeps UPDATE as it was
    // spelled, which matters on case-sensitive file systems.
    QTest::newRow("upper case keeps its spelling") << "/Apps/Kelvo/UPDATE/update" << "/Apps/Kelvo/" << "/Apps/Kelvo/UPDATE/update.ini";
    // Just the last update folder is taken off. Cutting at the first one would give /a/ instead of
    // /a/update/b/.
    QTest::newRow("update folder higher up") << "/a/update/b/update/update" << "/a/update/b/" << "/a/update/b/update/update.ini";
    // The name myupdate ends in update but is a different folder, so the comparison must be on
    // whole path parts.
    QTest::newRow("only whole folder names") << "/srv/myupdate/update/update" << "/srv/myupdate/" << "/srv/myupdate/update/update.ini";
    // Here update is the program's own name and its folder is tools, so that folder itself becomes
    // the root.
    QTest::newRow("elsewhere") << "/tools/update" << "/tools/" << "/tools/update.ini";
}

void TestUpdateParts::root()
{
    QFETCH(QString, executable);
    QFETCH(QString, root);
    QFETCH(QString, settings);
    const TUpdateFolders folders = TUpdateFolders::FromExecutable(executable);
    QCOMPARE(folders.RootPath, root);
    QCOMPARE(folders.SettingsFile, settings);
    // Only the last folder of these two paths is fixed here; where they lie is left open.
    QVERIFY(folders.DownloadPath.endsWith(QLatin1String("/UpdateData/")));
    QVERIFY(folders.UnpackPath.endsWith(QLatin1String("/TempData/")));
    QCOMPARE(folders.MainProgram(), root + QStringLiteral("bin/Kelvo"));
}

void TestUpdateParts::lineFileReadsBothLineEnds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.ini"));
    // Mixes a CRLF end, a bare LF end and a last line with no end at all, with GBK bytes in the
    // middle, so decoding and line splitting are tested together.
    writeFile(path, "a.zip\r\n" + gbk(QStringLiteral("更新.zip")) + "\nlast");
    QCOMPARE(TLineFile::Load(path), QStringList({"a.zip", QStringLiteral("更新.zip"), "last"}));
    TLineFile::Append(path, QStringLiteral("新"));
    // The bare LF after the second line is expected as CRLF, so appending brings the whole file to
    // one line end. It must also end "last" first, or the new text would join that line.
    QCOMPARE(readFile(path), "a.zip\r\n" + gbk(QStringLiteral("更新.zip")) + "\r\nlast\r\n" + gbk(QStringLiteral("新")) + "\r\n");
    writeFile(path, "");
    // An empty file is a valid list without lines, whereas a missing file is an error and throws.
    QVERIFY(TLineFile::Load(path).isEmpty());
    QVERIFY_THROWS_EXCEPTION(KelvoError, TLineFile::Load(dir.filePath(QStringLiteral("missing"))));
}

void TestUpdateParts::signatureAgreesWithLibsodium_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    // Addition binds tighter than the stream operator, so this adds one value, 3145745. The odd 17
    // bytes keep the size from being a whole number of mebibytes.
    QTest::newRow("across slices") << (3 << 20) + 17;
}

// The sliced check must accept exactly what libsodium's one-call check accepts.
void TestUpdateParts::signatureAgreesWithLibsodium()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    QByteArray bytes(size, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    writeFile(path, bytes);
    const TArchiveSignature::KeyPair pair = TArchiveSignature::MakeKeyPair();
    const QByteArray signature = TArchiveSignature::SignFile(path, pair.secretKey);
    // An Ed25519 signature is 64 bytes: 32 for R followed by 32 for S. The tests that damage one
    // half count on this layout.
    QCOMPARE(signature.size(), 64);
    // What is signed: the scheme's line, the archive's name, then its SHA-256.
    const QByteArray message = "Kelvo update archive name and SHA-256\na.zip\n"
        + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const auto *m = reinterpret_cast<const unsigned char *>(message.constData());
    // libsodium returns 0 for a good signature. The message was put together by hand above, so
    // this pins down what SignFile signs, and not merely that SignFile and VerifyFile agree with
    // each other.
    QCOMPARE(crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()), m,
                                         quint64(message.size()),
                                         reinterpret_cast<const unsigned char *>(pair.publicKey.constData())),
             0);
    QVERIFY(TArchiveSignature::VerifyFile(path, signature, pair.publicKey));
}

void TestUpdateParts::signatureRefusesChanges_data()
{
    // Each value picks one branch in the test, which makes a single change to an otherwise good
    // set of archive, signature and key.
    QTest::addColumn<QString>("change");
    QTest::newRow("archive byte") << "archive";
    QTest::newRow("archive longer") << "append";
    QTest::newRow("signature R") << "r";
    QTest::newRow("signature S") << "s";
    QTest::newRow("S plus the group order") << "s+l";
    QTest::newRow("signature cut") << "cut";
    QTest::newRow("other key") << "key";
    QTest::newRow("archive renamed") << "rename";
    QTest::newRow("archive renamed, other case") << "A.zip";
}

void TestUpdateParts::signatureRefusesChanges()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    QByteArray bytes(5000, 'x');
    writeFile(path, bytes);
    const TArchiveSignature::KeyPair pair = TArchiveSignature::MakeKeyPair();
    QByteArray signature = TArchiveSignature::SignFile(path, pair.secretKey);
    QByteArray key = pair.publicKey;
    if (change == QLatin1String("archive")) {
        // The length stays at 5000, so only the digest of the contents can show the change.
        bytes[2500] = 'y';
        writeFile(path, bytes);
    } else if (change == QLatin1String("append")) {
        writeFile(path, bytes + 'x');
    } else if (change == QLatin1String("r")) {
        // Byte 3 lies in R, the first 32 bytes.
        signature[3] = char(signature[3] ^ 1);
    } else if (change == QLatin1String("s")) {
        // Byte 40 is byte 8 of S, which starts at 32.
        signature[40] = char(signature[40] ^ 1);
    } else if (change == QLatin1String("s+l")) {
        // The same point for [S]B, but S is no longer below the order:
        // libsodium refuses such a signature, and so must we.
        unsigned char l[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                               0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                               0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
        auto *s = reinterpret_cast<unsigned char *>(signature.data()) + 32;
        // Adds in place, lowest byte first. S starts below the order, which is a little above
        // 2^252, so the sum stays below 2^254 and no carry is lost from the 32 bytes.
        sodium_add(s, l, 32);
    } else if (change == QLatin1String("cut")) {
        // Leaves 63 bytes. libsodium's check takes a bare pointer without a length, so the size
        // has to be compared before that call.
        signature.chop(1);
    } else if (change == QLatin1String("rename") || change == QLatin1String("A.zip")) {
        // An old archive published again under a new name is no new update.
        const QString renamed = dir.filePath(change == QLatin1String("rename") ? QStringLiteral("b.zip") : change);
        QVERIFY(QFile::rename(path, renamed));
        // The bytes, signature and key are untouched; the name alone differs. For the row A.zip it
        // differs only in case, so names must be compared exactly.
        QVERIFY(!TArchiveSignature::VerifyFile(renamed, signature, key));
        // Leaves early because nothing is at the old path any more. The shared check below could
        // then fail for want of a file and prove nothing about the name.
        return;
    } else {
        // Reached by the row "key" alone: a valid public key, but from an unrelated pair.
        key = TArchiveSignature::MakeKeyPair().publicKey;
    }
    QVERIFY(!TArchiveSignature::VerifyFile(path, signature, key));
}

void TestUpdateParts::keyFiles()
{
    QTemporaryDir dir;
    const TArchiveSignature::KeyPair pair = TArchiveSignature::MakeKeyPair();
    const QString secret = dir.filePath(QStringLiteral("s.key"));
    const QString pub = dir.filePath(QStringLiteral("p.pub"));
    TArchiveSignature::WriteKeyFile(secret, pair.secretKey, QStringLiteral("secret"), true);
    TArchiveSignature::WriteKeyFile(pub, pair.publicKey, QStringLiteral("public"), false);
    // The last argument of WriteKeyFile is true for the secret key only, and this is its visible
    // effect: neither the group nor others may read the file.
    QCOMPARE(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The second argument is the length the decoded key must have: 64 bytes for an Ed25519 secret
    // key, 32 for a public one.
    QCOMPARE(TArchiveSignature::ReadKeyFile(secret, 64), pair.secretKey);
    QCOMPARE(TArchiveSignature::ReadKeyFile(pub, 32), pair.publicKey);
    // The wrong length, no key, no file: no key at all.
    QVERIFY(TArchiveSignature::ReadKeyFile(secret, 32).isEmpty());
    // A file holding just a comment line is readable but has no key, which must look the same to
    // the caller as a missing file.
    writeFile(pub, "# no key yet\n");
    QVERIFY(TArchiveSignature::ReadKeyFile(pub, 32).isEmpty());
    // Text that does not decode must give an empty result too, never a partly decoded key.
    writeFile(pub, "not base64 !!\n");
    QVERIFY(TArchiveSignature::ReadKeyFile(pub, 32).isEmpty());
    QVERIFY(TArchiveSignature::ReadKeyFile(dir.filePath(QStringLiteral("none")), 32).isEmpty());
}

namespace {

// An archive written by libzip directly, with raw names as given.
void writeRawArchive(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries, zip_flags_t flags,
                     zip_int32_t method = ZIP_CM_DEFAULT)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // QVERIFY and QCOMPARE expand to a plain return, so the helper must return void, and a failure
    // leaves only this function. It is still recorded against the running test.
    QVERIFY(archive);
    // The entries' bytes outlive zip_close, which is when libzip reads them.
    for (const auto &entry : entries) {
        // The final 0 tells libzip not to free the buffer, which belongs to the QByteArray.
        zip_source_t *source = zip_source_buffer(archive, entry.second.constData(),
                                                 zip_uint64_t(entry.second.size()), 0);
        // The flags say how the raw name is encoded and thus whether the entry is marked as UTF-8.
        // A negative index means the entry was not added.
        const zip_int64_t index = zip_file_add(archive, entry.first.constData(), source, flags);
        QVERIFY(index >= 0);
        QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), method, 0), 0);
    }
    // libzip compresses and writes the archive here, so an error in the entries' data or in
    // writing the file shows up only at this call.
    QCOMPARE(zip_close(archive), 0);
}

} // namespace

void TestUpdateParts::unpackDropsFoldersAndDecodesNames()
{
    QTemporaryDir dir;
    const QString gbkArchive = dir.filePath(QStringLiteral("gbk.zip"));
    // As Chinese Windows writes them: code page 936 bytes, no UTF-8 flag.
    writeRawArchive(gbkArchive,
                    {{"bin\\Kelvo.exe", "program"}, {gbk(QStringLiteral("帮助\\说明书.txt")), "help"},
                     {"docs/", ""}},
                    ZIP_FL_ENC_CP437);
    const QString utf8Archive = dir.filePath(QStringLiteral("utf8.zip"));
    writeRawArchive(utf8Archive, {{QStringLiteral("文件夹/镕.txt").toUtf8(), "utf8"}}, ZIP_FL_ENC_UTF_8);
    const QString out = dir.filePath(QStringLiteral("TempData"));
    QDir().mkpath(out);
    TUpdateArchive::Unpack(gbkArchive, out);
    // Unpacks into the same folder on purpose: the second archive must leave the files of the
    // first in place.
    TUpdateArchive::Unpack(utf8Archive, out);
    // Four entries give three files: "docs/" is only a folder, and the folder part of the other
    // names is dropped. Sorting by name keeps the result independent of the file system's order.
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
             QStringList({"Kelvo.exe", QStringLiteral("说明书.txt"), QStringLiteral("镕.txt")}));
    QCOMPARE(readFile(out + QStringLiteral("/说明书.txt")), QByteArray("help"));
    QCOMPARE(readFile(out + QStringLiteral("/镕.txt")), QByteArray("utf8"));
}

void TestUpdateParts::unpackKeepsEveryByte_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("size");
    // An entry of no bytes must still produce a file.
    QTest::newRow("deflated, empty") << int(ZIP_CM_DEFLATE) << 0;
    QTest::newRow("deflated, across slices") << int(ZIP_CM_DEFLATE) << (3 << 20) + 17;
    QTest::newRow("stored, small") << int(ZIP_CM_STORE) << 100;
    QTest::newRow("stored, across slices") << int(ZIP_CM_STORE) << (2 << 20) + 5;
    QTest::newRow("bzip2, as libzip decodes it") << int(ZIP_CM_BZIP2) << 70000;
}

// Large entries are inflated in slices on two threads; the file must come
// out byte for byte, whatever the method.
void TestUpdateParts::unpackKeepsEveryByte()
{
    QFETCH(int, method);
    QFETCH(int, size);
    // The 0 asks whether libzip can decompress the method. Support for bzip2 depends on how the
    // library was built.
    if (!zip_compression_method_supported(method, 0))
        QSKIP("libzip lacks this method");
    // Half noise, half text: both deflate's stored and its coded blocks.
    QByteArray body(size, Qt::Uninitialized);
    // For a size of 100 this fills bytes 0 to 49, and the loop below fills 50 to 99 from a text of
    // exactly 16 characters. Byte 50 takes index 2, the letter l, and the terminating zero is
    // never reached.
    randombytes_buf(body.data(), size_t(size / 2));
    for (int i = size / 2; i < size; ++i)
        body[i] = "Velmarin update "[i % 16];
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    writeRawArchive(path, {{"bin\\Kelvo.dat", body}}, ZIP_FL_ENC_CP437, method);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    TUpdateArchive::Unpack(path, out);
    QCOMPARE(readFile(out + QStringLiteral("/Kelvo.dat")), body);
}

void TestUpdateParts::unpackRefusesBadArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not an archive") << "garbage";
    QTest::newRow("cut short") << "cut";
    QTest::newRow("damaged data") << "crc";
    QTest::newRow("damaged stored data") << "stored";
    QTest::newRow("parent entry") << "parent";
    QTest::newRow("device entry") << "device";
}

void TestUpdateParts::unpackRefusesBadArchives()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    const QByteArray body(4000, 'k');
    if (kind == QLatin1String("garbage")) {
        // Starts with the same two letters as a real archive, so looking at those alone would not
        // reveal it.
        writeFile(path, "PK not really");
    } else if (kind == QLatin1String("parent")) {
        // Dropping folders does not help here, since the last part of the name is ".." itself.
        writeRawArchive(path, {{"..", "x"}}, ZIP_FL_ENC_CP437);
    } else if (kind == QLatin1String("device")) {
        // The entry becomes the reserved name CON only once its folder is dropped, so the check
        // must look at the name that is left.
        writeRawArchive(path, {{"sub\\CON", "x"}}, ZIP_FL_ENC_CP437);
    } else {
        writeRawArchive(path, {{"a.txt", body}}, ZIP_FL_ENC_CP437,
                        kind == QLatin1String("stored") ? ZIP_CM_STORE : ZIP_CM_DEFAULT);
        QByteArray bytes = readFile(path);
        if (kind == QLatin1String("cut")) {
            // The record that ends a zip archive is 22 bytes long without a comment, so cutting 30
            // removes it whole, and the end of the directory with it.
            bytes.chop(30);
        } else {
            // The stored bytes of the entry, after its 30-byte header and name.
            const int data = 30 + 5;
            // With the five letters of a.txt the data starts at 35 and byte 45 is changed. Sizes
            // and directory stay right; in the stored case no decoder can stumble, so the CRC-32
            // has to catch it.
            bytes[data + 10] = char(bytes[data + 10] ^ 0x55);
        }
        writeFile(path, bytes);
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    QVERIFY_THROWS_EXCEPTION(KelvoError, TUpdateArchive::Unpack(path, out));
    // Nothing half written is left behind.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The previous downloads are out of the way at once, new ones of the same
// names survive their deletion, and nothing else is left when it is done.
void TestUpdateParts::clearingInBackgroundSparesNewFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("UpdateData"));
    QDir().mkpath(folder + QStringLiteral("/Signatures"));
    writeFile(folder + QStringLiteral("/a.zip"), QByteArray(1 << 20, 'o'));
    // The leading dot hides the file on Unix, so clearing must list hidden entries too, as the
    // check below does.
    writeFile(folder + QStringLiteral("/.cleared.a.zip"), "left by a run that ended early");
    writeFile(folder + QStringLiteral("/b.zip"), "old");
    // Read-only files must go as well, though Windows normally refuses to delete them as they are.
    QFile::setPermissions(folder + QStringLiteral("/b.zip"), QFile::ReadOwner);
    std::future<void> clearing = TUpdateFiles::ClearFolderInBackground(folder);
    writeFile(folder + QStringLiteral("/a.zip"), "new");
    // Uses wait and not get, so an exception held by the future would not be rethrown; the test
    // judges by the folder's contents alone.
    clearing.wait();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"a.zip"}));
    QCOMPARE(readFile(folder + QStringLiteral("/a.zip")), QByteArray("new"));
    // Clearing takes files only, and a subfolder stays.
    QVERIFY(QFileInfo(folder + QStringLiteral("/Signatures")).isDir());
}

void TestUpdateParts::installReplacesWithoutLosingTheOld()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new"));
    writeFile(source, "new");
    // The new file has no execute permission, so the permission checked after the install can only
    // come from the old one.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    const QString destination = dir.filePath(QStringLiteral("bin/Kelvo"));
    writeFile(destination, "old");
    // Not even the owner may write, so an ordinary user could not overwrite the old file in place;
    // it has to be replaced as a whole.
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QString reason;
    QVERIFY(TUpdateFiles::InstallFile(source, destination, &reason));
    QCOMPARE(readFile(destination), QByteArray("new"));
    // An executable stays executable; a read-only file is replaced all the same.
    QVERIFY(QFile::permissions(destination) & QFile::ExeOwner);
    QVERIFY(QFile::permissions(destination) & QFile::ExeGroup);
    // No temporary or backup file may stay beside the installed one, hidden or not.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden), QStringList({"Kelvo"}));

    // Where the destination cannot be written, the old content stays.
    const QString folderInTheWay = dir.filePath(QStringLiteral("bin/data"));
    // A folder that is not empty can neither be replaced by renaming a file over it nor removed as
    // an empty one, so the install has to fail.
    QDir().mkpath(folderInTheWay + QStringLiteral("/inner"));
    QVERIFY(!TUpdateFiles::InstallFile(source, folderInTheWay, &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(QFileInfo(folderInTheWay + QStringLiteral("/inner")).isDir());
    // A missing parent folder is a failure too, and InstallFile must not create it.
    QVERIFY(!TUpdateFiles::InstallFile(source, dir.filePath(QStringLiteral("missing/x")), &reason));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestUpdateParts::copyUpdateFiles()
{
    QTemporaryDir dir;
    // Both paths end in a slash because names are appended to them directly below.
    const QString unpack = dir.filePath(QStringLiteral("TempData/"));
    const QString root = dir.filePath(QStringLiteral("kelvo/"));
    QDir().mkpath(unpack);
    QDir().mkpath(root + QStringLiteral("bin"));
    writeFile(unpack + QStringLiteral("a.txt"), "A");
    writeFile(root + QStringLiteral("bin/kept.txt"), "kept");

    // A missing source leaves its destination alone and fails the archive;
    // a line without "=" changes nothing.
    TLineFile::Save(unpack + QStringLiteral("UpdateList.ini"),
                    {"a.txt=bin\\a.txt", "", "comment line", "gone.txt=bin\\kept.txt"});
    TUpdateFiles::Outcome outcome = TUpdateFiles::CopyUpdateFiles(unpack, root);
    QCOMPARE(outcome.installed, 1);
    // A failure is listed by its destination as the list spells it, whereas a refusal further down
    // is listed by its whole line.
    QCOMPARE(outcome.failed, QStringList({"bin\\kept.txt"}));
    QVERIFY(outcome.refused.isEmpty());
    QCOMPARE(readFile(root + QStringLiteral("bin/a.txt")), QByteArray("A"));
    QCOMPARE(readFile(root + QStringLiteral("bin/kept.txt")), QByteArray("kept"));

    // One line leading outside: nothing at all is installed.
    QFile::remove(root + QStringLiteral("bin/a.txt"));
    // The good line comes first, so copying line by line would already have installed it. The
    // whole list must be checked before the first copy.
    TLineFile::Save(unpack + QStringLiteral("UpdateList.ini"), {"a.txt=bin\\a.txt", "a.txt=..\\..\\evil.txt"});
    outcome = TUpdateFiles::CopyUpdateFiles(unpack, root);
    QCOMPARE(outcome.refused, QStringList({"a.txt=..\\..\\evil.txt"}));
    QCOMPARE(outcome.installed, 0);
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("bin/a.txt")));
    // Two levels above kelvo/ is the folder that holds the temporary one, which is where the
    // refused line would have written.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("../evil.txt"))));

    // A source naming a file outside the unpack folder is refused too.
    TLineFile::Save(unpack + QStringLiteral("UpdateList.ini"), {"..\\secret=bin\\copy"});
    outcome = TUpdateFiles::CopyUpdateFiles(unpack, root);
    QCOMPARE(outcome.refused.size(), 1);

    QFile::remove(unpack + QStringLiteral("UpdateList.ini"));
    // An archive without a list is an error and throws; it does not count as an update with
    // nothing to do.
    QVERIFY_THROWS_EXCEPTION(KelvoError, TUpdateFiles::CopyUpdateFiles(unpack, root));
}

// The .moc file included next is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
KELVO_REGISTER_TEST(TestUpdateParts)
#include "TestUpdateParts.moc"
