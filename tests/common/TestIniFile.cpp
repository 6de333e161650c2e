/*
 * Tests IniFile's reading, writing and refusal of bad input against real files on disk. Reading
 * tests open the shared fixture directly; those that change it work on a copy in a temporary
 * folder, so the fixture stays as it is. The write and erase rows name changes by zero-based line
 * index in profile.ini, so adding or removing a line there shifts the numbers in both tables. The
 * expected file is built from the old bytes and compared whole, which also catches damage to lines
 * the call should have left alone.
 */
#include "TestRegistry.h"
#include "CommonTestSupport.h"

#include "IniFile.h"
#include "KelvoError.h"
#include "PlatformFiles.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void structure();

    void write_data();
    void write();
    void eraseAndDelete_data();
    void eraseAndDelete();
    void missingFile();
    void seesChangesOnDisk();
    void utf8WithByteOrderMark();
    void refusedValues_data();
    void refusedValues();
    void failedWriteKeepsFile_data();
    void failedWriteKeepsFile();

private:
    QString copyFixture();
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    // Qt Test calls init before each test function and each of its data rows; replacing m_dir
    // deletes the folder of the run before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestIniFile::copyFixture()
{
    QString path = m_dir->filePath(QStringLiteral("profile.ini"));
    // The copy is made from raw bytes, since the fixture holds some that do not decode and the
    // tests expect them back unchanged.
    writeFile(path, readFile(fixture(QStringLiteral("profile.ini"))));
    return path;
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // A visible default tells a missing key from an empty value: Empty gives "", Nothing gives
    // "<default>".
    const QString dflt = QStringLiteral("<default>");
    QTest::newRow("trimmed value") << "Main" << "Path" << QStringLiteral("D:\\kelvo\\data");
    QTest::newRow("section and key in other case") << "MAIN" << "pATH" << QStringLiteral("D:\\kelvo\\data");
    QTest::newRow("chinese value") << "Main" << "Name" << QStringLiteral("药品广告镕·");
    QTest::newRow("double quotes dropped, inner blanks kept") << "Main" << "Quoted" << QStringLiteral("  spaced  ");
    QTest::newRow("single quotes dropped") << "Main" << "Single" << QStringLiteral("x");
    QTest::newRow("unmatched quotes kept") << "Main" << "Unbalanced" << QStringLiteral("\"x'");
    QTest::newRow("empty value is not the default") << "Main" << "Empty" << QString();
    QTest::newRow("indented key") << "Main" << "Indented" << QStringLiteral("yes");
    QTest::newRow("commented key") << "Main" << "Commented" << dflt;
    QTest::newRow(";commented key") << "Main" << ";Commented" << dflt;
    QTest::newRow("line without =") << "Main" << "junk line without equals" << dflt;
    QTest::newRow("key before every section") << "" << "orphan" << dflt;
    // Reading looks in the first Main section alone, while eraseSection and deleteKey act on the
    // repeated one too; compare the rows of eraseAndDelete_data.
    QTest::newRow("first of repeated sections wins") << "main" << "Extra" << dflt;
    QTest::newRow("first of repeated keys wins") << "other" << "KEY" << QStringLiteral("1");
    QTest::newRow("blanks around section name") << "Other" << "key" << QStringLiteral("1");
    QTest::newRow("line after bad bytes") << "Bad" << "Good" << QStringLiteral("1");
    QTest::newRow("value with bad bytes ignored") << "Bad" << "Broken" << dflt;
    QTest::newRow("missing section") << "Nowhere" << "Path" << dflt;
    QTest::newRow("missing key") << "Main" << "Nothing" << dflt;
    // The name is asked for with the replacement character in it, as a decoder would show bad
    // bytes; even so the section must not be found.
    QTest::newRow("section header with bad bytes")
        << QString(QChar(QChar::ReplacementCharacter)) + QStringLiteral("€") << "hidden" << dflt;
}

void TestIniFile::readString()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini(fixture(QStringLiteral("profile.ini")));
    QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    // Digits count up to the first other character. With no digit at the start, or no value at
    // all, the 99 that readInteger passes as default comes back.
    QTest::newRow("leading digits") << "Count" << 12;
    QTest::newRow("minus") << "Negative" << -7;
    QTest::newRow("plus") << "Plus" << 5;
    QTest::newRow("no digit") << "Letters" << 99;
    QTest::newRow("empty") << "Empty" << 99;
    QTest::newRow("chinese") << "Name" << 99;
    QTest::newRow("missing") << "Nothing" << 99;
}

void TestIniFile::readInteger()
{
    QFETCH(QString, key);
    QFETCH(int, expected);
    IniFile ini(fixture(QStringLiteral("profile.ini")));
    QCOMPARE(ini.readInteger(QStringLiteral("main"), key, 99), expected);
}

void TestIniFile::structure()
{
    IniFile ini(fixture(QStringLiteral("profile.ini")));
    // The repeated Main is listed once, and the header with bad bytes is missing from the list.
    QCOMPARE(ini.readSections(), QStringList({"Main", "Other", "Bad"}));
    // Keys come in the spelling of the file, whatever the case of the section asked for. The
    // commented key, the line without = and the later section's Extra are left out.
    QCOMPARE(ini.readSection(QStringLiteral("MAIN")),
             QStringList({"Path", "Count", "Negative", "Plus", "Empty", "Letters", "Quoted", "Single",
                          "Unbalanced", "Name", "Indented"}));
    QCOMPARE(ini.readSection(QStringLiteral("Other")), QStringList({"key"}));
    QCOMPARE(ini.readSection(QStringLiteral("Nowhere")), QStringList());
    // Eleven keys and the line without "=".
    QCOMPARE(ini.sectionLineCount(QStringLiteral("Main")), 12);
    // The two lines are those of Good and Broken: a line whose value cannot be decoded is still
    // counted.
    QCOMPARE(ini.sectionLineCount(QStringLiteral("Bad")), 2);
    QCOMPARE(ini.sectionLineCount(QStringLiteral("Nowhere")), 0);
    QVERIFY(ini.sectionExists(QStringLiteral("bad")));
    QVERIFY(!ini.sectionExists(QStringLiteral("Nowhere")));
    QVERIFY(ini.valueExists(QStringLiteral("Main"), QStringLiteral("empty")));
    QVERIFY(!ini.valueExists(QStringLiteral("Main"), QStringLiteral("Commented")));
}

// Each write is checked against the whole file: the changed lines where
// expected, every other line byte for byte as before, all lines ending CR LF.
void TestIniFile::write_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("at");        // line index of the change; -1 for the end
    QTest::addColumn<int>("replaced");  // lines taken out there
    QTest::addColumn<QList<QByteArray>>("lines");

    // Main's header is at index 2 and its Path at 3. The file's spelling of the key is kept
    // although the caller writes PATH.
    QTest::newRow("replace in place, key spelling kept")
        << "MAIN" << "PATH" << QStringLiteral("E:\\新") << 3 << 1 << QList<QByteArray>{"Path=E:\\" + gbk("新")};
    QTest::newRow("replace first of repeated keys") << "Other" << "Key" << "9" << 21 << 1 << QList<QByteArray>{"key=9"};
    // Index 16 is the blank line that closes the first Main: the new key takes that index and the
    // blank line moves to 17.
    QTest::newRow("append key before the blank line") << "main" << "New" << "v" << 16 << 0 << QList<QByteArray>{"New=v"};
    QTest::newRow("append key at section end") << "Bad" << "New" << "v" << 27 << 0 << QList<QByteArray>{"New=v"};
    // The old Broken line cannot be read, so it does not count as the key: nothing is taken out,
    // and the new line goes to the section's end.
    QTest::newRow("unreadable key line stays, key appended")
        << "Bad" << "Broken" << "ok" << 27 << 0 << QList<QByteArray>{"Broken=ok"};
    // A section added at the end is set off by an empty line, and its names and values are
    // expected as GBK bytes.
    QTest::newRow("append section") << "申请人" << "名称" << QStringLiteral("镕·公司") << -1 << 0
                                    << QList<QByteArray>{"", "[" + gbk("申请人") + "]",
                                                         gbk("名称") + "=" + gbk("镕·公司")};
    QTest::newRow("integer") << "Main" << "Count" << "-42" << 4 << 1 << QList<QByteArray>{"Count=-42"};
}

void TestIniFile::write()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, at);
    QFETCH(int, replaced);
    QFETCH(QList<QByteArray>, lines);

    QString path = copyFixture();
    QList<QByteArray> expected = splitLines(readFile(path));
    // -1 becomes the number of lines, so the insertions land after the last one. Removal comes
    // first and insertion then counts up from the same index, which keeps several new lines in
    // order: with n lines, the three of a new section go to n, n+1 and n+2.
    if (at < 0)
        at = int(expected.size());
    expected.remove(at, replaced);
    for (int i = 0; i < lines.size(); ++i)
        expected.insert(at + i, lines.at(i));

    IniFile ini(path);
    if (QTest::currentDataTag() == QByteArray("integer"))
        ini.writeInteger(section, key, value.toInt());
    else
        ini.writeString(section, key, value);
    QCOMPARE(readFile(path), joinCrLf(expected));
    QCOMPARE(ini.readString(section, key), value);
    QCOMPARE(IniFile(path).readString(section, key), value);
    // No temporary file may be left beside the target.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"profile.ini"});
}

void TestIniFile::eraseAndDelete_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("removed"); // line indexes; empty: file left exactly as it was

    // The range starts at the first Main header and ends with the last line of the repeated
    // section, so the blank line at 16 goes too.
    QList<int> bothMain;
    for (int i = 2; i <= 19; ++i)
        bothMain << i;
    QTest::newRow("erase every occurrence of a section") << "erase" << "MAIN" << "" << bothMain;
    QTest::newRow("erase last readable section") << "erase" << "bad" << "" << QList<int>{24, 25, 26};
    QTest::newRow("erase missing section") << "erase" << "Nowhere" << "" << QList<int>();
    QTest::newRow("delete key in every occurrence") << "delete" << "main" << "PATH" << QList<int>{3, 18};
    QTest::newRow("delete repeated key") << "delete" << "Other" << "key" << QList<int>{21, 22};
    QTest::newRow("delete missing key") << "delete" << "Main" << "Nothing" << QList<int>();
    QTest::newRow("comment is no key") << "delete" << "Main" << "Commented" << QList<int>();
}

void TestIniFile::eraseAndDelete()
{
    QFETCH(QString, operation);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QList<int>, removed);

    QString path = copyFixture();
    const QByteArray before = readFile(path);
    IniFile ini(path);
    if (operation == QLatin1String("erase"))
        ini.eraseSection(section);
    else
        ini.deleteKey(section, key);

    // With nothing to remove, the file must not even be rewritten with other line ends, hence the
    // comparison with the raw bytes instead of the joined lines.
    if (removed.isEmpty()) {
        QCOMPARE(readFile(path), before);
        return;
    }
    QList<QByteArray> lines = splitLines(before);
    // From the back, since taking out a line moves the later ones up: with 3 and 18, removing 3
    // first would put the other wanted line at 17. The lists must therefore be in ascending order.
    for (int i = int(removed.size()) - 1; i >= 0; --i)
        lines.removeAt(removed.at(i));
    QCOMPARE(readFile(path), joinCrLf(lines));
    if (operation == QLatin1String("erase"))
        QVERIFY(!ini.sectionExists(section));
    else
        QVERIFY(!ini.valueExists(section, key));
}

void TestIniFile::missingFile()
{
    QString path = m_dir->filePath(QStringLiteral("new.ini"));
    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), 7);
    QCOMPARE(ini.readSections(), QStringList());
    // Erasing and deleting have nothing to do here and must not create the file.
    ini.eraseSection(QStringLiteral("S"));
    ini.deleteKey(QStringLiteral("S"), QStringLiteral("k"));
    QVERIFY(!QFile::exists(path));

    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("值"));
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("n"), 3);
    // In a new file the first section starts at the top, without the empty line that sets off an
    // appended one. The second write finds S and adds its key there.
    QCOMPARE(readFile(path), QByteArray("[S]\r\nk=") + gbk("值") + "\r\nn=3\r\n");

    IniFile nowhere(m_dir->filePath(QStringLiteral("no/such/folder/x.ini")));
    // A missing folder is reported to the caller as an error, and must not be created on the way.
    QVERIFY_THROWS_EXCEPTION(KelvoError, nowhere.writeString(QStringLiteral("S"), QStringLiteral("k"), "v"));
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("no"))).exists());
}

// Another program may change the file between two reads: the same object
// must see it, also when size and modification time stay the same.
void TestIniFile::seesChangesOnDisk()
{
    QString path = m_dir->filePath(QStringLiteral("shared.ini"));
    writeFile(path, "[S]\r\nk=1\r\n");
    IniFile ini(path);
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 1);
    QFileInfo info(path);
    // Taken before the second write and set again after it. Both contents have the same length, so
    // a cache that relied on size and time would still answer 1.
    QDateTime stamp = info.lastModified();
    writeFile(path, "[S]\r\nk=2\r\n");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 2);
    // The write must build on what is on disk now: k stays 2 and does not fall back to the 1 read
    // first.
    ini.writeString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("x"));
    QCOMPARE(readFile(path), QByteArray("[S]\r\nk=2\r\nj=x\r\n"));
    QFile::remove(path);
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 0);
}

// A file saved by a modern editor: UTF-8 with a byte order mark, LF lines.
// It stays UTF-8 when rewritten, so its other lines are not garbled.
void TestIniFile::utf8WithByteOrderMark()
{
    QString path = m_dir->filePath(QStringLiteral("bom.ini"));
    writeFile(path, QByteArray("\xEF\xBB\xBF[服务器]\nAddress=中文\n"));
    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("服务器"), QStringLiteral("address")), QStringLiteral("中文"));
    ini.writeString(QStringLiteral("服务器"), QStringLiteral("Name"), QStringLiteral("镕"));
    QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF[服务器]\r\nAddress=中文\r\nName=镕\r\n"));
}

void TestIniFile::refusedValues_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");   // %PATH%: the file's path
    QTest::newRow("line break in value") << "Main" << "Path" << "a\r\n[Evil]" << "INI 文件的值不能含有换行。";
    QTest::newRow("= in key") << "Main" << "a=b" << "v" << "“a=b”不是有效的 INI 键名。";
    QTest::newRow("key read as a comment") << "Main" << ";k" << "v" << "“;k”不是有效的 INI 键名。";
    QTest::newRow("empty key") << "Main" << "" << "v" << "INI 文件的键名不能为空。";
    QTest::newRow("] in section") << "a]b" << "k" << "v" << "“a]b”不是有效的 INI 节名。";
    // Written as "?", a path would name another file.
    QTest::newRow("value outside code page 936") << "prtfile" << "path" << "/data/niño.dda"
                                                 << "“/data/niño.dda”含有 GB2312 无法保存的字符，%PATH% 未被写入。";
    QTest::newRow("emoji in value") << "recentfile" << "recent0" << QStringLiteral("/data/\U0001F600.dda")
                                    << QStringLiteral("“/data/\U0001F600.dda”含有 GB2312 无法保存的字符，%PATH% 未被写入。");
    QTest::newRow("rare character in key") << "Main" << QStringLiteral("\u4DAE") << "v"
                                           << QStringLiteral("“\u4DAE”含有 GB2312 无法保存的字符，%PATH% 未被写入。");
}

// Text that would change the file's structure is refused, file untouched,
// with a message in the program's language.
void TestIniFile::refusedValues()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QString path = copyFixture();
    const QByteArray before = readFile(path);
    IniFile ini(path);
    try {
        ini.writeString(section, key, value);
        QFAIL("the write was not refused");
    } catch (const KelvoError &e) {
        // The folder is temporary and its path known only at run time, so the rows carry %PATH% in
        // its place.
        QCOMPARE(e.message(), QString(message).replace(QStringLiteral("%PATH%"), path));
    }
    QCOMPARE(readFile(path), before);
}

void TestIniFile::failedWriteKeepsFile_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("read-only folder") << false;
    QTest::newRow("full disk") << true;
}

void TestIniFile::failedWriteKeepsFile()
{
    QFETCH(bool, fullDisk);
    QString path = copyFixture();
    const QByteArray before = readFile(path);
    IniFile ini(path);
    const QString big(4000, QLatin1Char('x'));
    QString message;
    if (fullDisk && !FileSizeLimit::available())
        QSKIP("no file size limit on this system");
    {
        // The limit holds for the whole process, so it ends with this block, before the checks
        // below can write a report.
        std::unique_ptr<FileSizeLimit> limit;
        if (fullDisk) {
            // This leaves 100 bytes of room above the old size: enough to write the old content
            // again, but not with a value of 4000 characters in place of a short one.
            limit = std::make_unique<FileSizeLimit>(before.size() + 100);
        } else {
            QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile probe(m_dir->filePath(QStringLiteral("probe")));
            // Some users, root among them, can write despite the permissions, and then the row
            // would prove nothing. The folder is made writable again before the skip, which leaves
            // the function at once.
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("folder permissions do not stop this user");
            }
        }
        try {
            ini.writeString(QStringLiteral("Main"), QStringLiteral("Path"), big);
        } catch (const KelvoError &e) {
            // Kept for the checks after the block; if nothing is thrown it stays empty and the
            // first of them fails.
            message = e.message();
        }
    }
    // This comes before the checks, since a failing one returns at once and the temporary folder
    // could then not be emptied.
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(message.startsWith(PlatformFiles::displayPath(path) + QStringLiteral(": ")) && message.size() > path.size() + 2, qPrintable(message));
    QCOMPARE(readFile(path), before);
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"profile.ini"});
    QCOMPARE(ini.readString(QStringLiteral("Main"), QStringLiteral("Path")), QStringLiteral("D:\\kelvo\\data"));
}

KELVO_REGISTER_TEST(TestIniFile)

#include "TestIniFile.moc"
