/*
 * Exercises TSysLog on files in temporary folders. WriteLog queues an entry, Flush appends the
 * queue to the file and empties it, and ReadLines splits a file back into lines; FormatEntry is
 * checked by itself, column by column. Positions and lengths are counted in encoded bytes, not
 * characters, so lines are encoded before they are cut. The failure tests rely on the queue
 * surviving a Flush that throws, so that a later one can still write it.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The operations log: its lines and its file.
class TestSysLog : public QObject {
    Q_OBJECT
private slots:
    void logLayout_data();
    void logLayout();
    void flushAppendsAndKeepsOldBytes();
    void controlCharactersCannotForgeLines_data();
    void controlCharactersCannotForgeLines();
    void readLinesEndings_data();
    void readLinesEndings();
    void failedFlushKeepsPendingLines();
    void flushIntoFolderWithoutWriteAccess();
};

void TestSysLog::logLayout_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("objectStart");
    QTest::addColumn<int>("length");

    const QString longPath = QStringLiteral("/home/用户/数据文件/") + QString(40, QLatin1Char('a')) + QStringLiteral(".dda");
    // Counted after encoding, where a Chinese character takes two bytes: this path has 64 bytes
    // but fewer characters.
    const int longBytes = TextCodec::byteLength(longPath);
    // Columns are 12 bytes for the date, 13 for the time and 12 for the operation, so the object
    // starts at 37. It is padded to 50 bytes, which gives 87.
    QTest::newRow("chinese operation") << "启动" << "系统" << 37 << 87;
    // At 64 bytes the object exceeds its 50 and is neither cut nor padded: 37 + 64 = 101.
    QTest::newRow("long object is whole") << "打开" << longPath << 37 << 37 + longBytes;
    // The operation has 17 bytes, five more than its column, so the object moves to 25 + 17 = 42
    // and the line ends at 42 + 50 = 92.
    QTest::newRow("long operation pushes on") << "Web提交Web提交Web" << "x" << 42 << 92;
}

void TestSysLog::logLayout()
{
    QFETCH(QString, operation);
    QFETCH(QString, object);
    QFETCH(int, objectStart);
    QFETCH(int, length);

    const TLog entry{QDate(2024, 3, 5), QTime(9, 7, 3), operation, object};
    const QByteArray line = TextCodec::encode(TSysLog::FormatEntry(entry));
    const QByteArray date = TextCodec::encode(DateText::toText(entry.date));
    const QByteArray time = TextCodec::encode(DateText::longTimeText(entry.time));
    // Both texts must fit their columns, or the padding counts below would go negative.
    QVERIFY(date.size() <= 12 && time.size() <= 13);

    QCOMPARE(line.size(), length);
    QCOMPARE(line.left(12), date + QByteArray(12 - date.size(), ' '));
    QCOMPARE(line.mid(12, 13), time + QByteArray(13 - time.size(), ' '));
    const QByteArray op = TextCodec::encode(operation);
    QCOMPARE(line.mid(25, op.size()), op);
    // The gap is 37 - 25 - 4 = 8 spaces for 启动, and none for the 17-byte operation, where the
    // object follows directly.
    QCOMPARE(line.mid(25 + op.size(), objectStart - 25 - op.size()), QByteArray(objectStart - 25 - op.size(), ' '));
    QVERIFY(line.mid(objectStart).startsWith(TextCodec::encode(object)));
    if (operation == QStringLiteral("启动"))
        QCOMPARE(line.mid(25, 12), TextCodec::encode(QStringLiteral("启动")) + QByteArray(8, ' '));
}

void TestSysLog::controlCharactersCannotForgeLines_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("shown");
    // Has the shape of a complete entry, so an unescaped line feed before it would make it read as
    // a real deletion.
    const QString forged = QStringLiteral("2024-03-05  09:07:03     删除        /data/全部.dda");
    QTest::newRow("line feed in a file name") << "打开" << QStringLiteral("/tmp/a.dda\n") + forged
                                              << QStringLiteral("/tmp/a.dda\\n") + forged;
    QTest::newRow("CR LF") << "打开" << "/tmp/a\r\nb.dda" << "/tmp/a\\r\\nb.dda";
    QTest::newRow("lone CR") << "保存" << "a\rb" << "a\\rb";
    QTest::newRow("tab and escape") << "打开" << QStringLiteral("a\tb\x1b[2Jc") << "a\\tb\\x1b[2Jc";
    // The explicit length 4 is needed, since the NUL would otherwise end the string after "a".
    QTest::newRow("NUL and DEL") << "打开" << QString::fromUtf16(u"a\0b\x7f", 4) << "a\\x00b\\x7f";
    QTest::newRow("line separator") << "打开" << QString::fromUtf16(u"a\u2028b") << "a\\u2028b";
    // Even with its line feed escaped as two characters the operation has 10 bytes, within its 12,
    // so the object is still found at byte 37.
    QTest::newRow("in the operation") << "导出\n删除" << "x" << "x";
    QTest::newRow("plain Chinese path untouched") << "打开" << "/home/用户/广告 申请.dda" << "/home/用户/广告 申请.dda";
}

// Whatever an object holds, its entry is one line of the file, and the
// characters that would bend it are shown as escapes.
void TestSysLog::controlCharactersCannotForgeLines()
{
    QFETCH(QString, operation);
    QFETCH(QString, object);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kelvo.log");
    TSysLog log(path);
    log.WriteLog(operation, object);
    // A second, ordinary entry shows that the line after the odd one still starts where it should.
    log.WriteLog(QStringLiteral("退出"), QStringLiteral("系统"));
    log.Flush();
    const QStringList lines = TSysLog::ReadLines(path);
    QCOMPARE(lines.size(), 2);
    // The object starts at byte 37.
    QVERIFY2(TextCodec::decode(TextCodec::encode(lines.first()).mid(37)).startsWith(shown), qPrintable(lines.first()));
    QCOMPARE(operationOf(lines.last()), QStringLiteral("退出"));
    // Goes over the whole line, so an unescaped character in the operation is caught as well.
    for (const QChar c : lines.first())
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && c.unicode() != 0x2028, qPrintable(lines.first()));
}

void TestSysLog::flushAppendsAndKeepsOldBytes()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kelvo.log");
    // An old line with bytes that are not GB2312 and a last line without its end.
    const QByteArray old = QByteArray("old \xff\xfe line\r\nsecond");
    writeFile(path, old);
    TSysLog log(path);
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    log.Flush();
    QVERIFY(log.PendingLines().isEmpty());
    const QByteArray bytes = readFile(path);
    // Compared as raw bytes, because decoding could change the two that are not GB2312. The open
    // last line gets its end before the new entry is added.
    QVERIFY(bytes.startsWith("old \xff\xfe line\r\nsecond\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // One end was there, one was added after "second", and one closes the new entry.
    QCOMPARE(bytes.count("\r\n"), 3);
    QVERIFY(bytes.contains(TextCodec::encode(QStringLiteral("启动"))));

    log.Flush(); // nothing pending: the file stays as it is
    QCOMPARE(readFile(path), bytes);
}

void TestSysLog::readLinesEndings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF, last line open") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    // Only CR followed by LF counts as a pair. Here LF ends "a" and CR then ends an empty line.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // A single end makes one empty line, whereas a file without bytes has no lines.
    QTest::newRow("only an end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestSysLog::readLinesEndings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kelvo.log");
    writeFile(path, bytes);
    QCOMPARE(TSysLog::ReadLines(path), lines);
}

void TestSysLog::failedFlushKeepsPendingLines()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/later");
    TSysLog log(folder + QStringLiteral("/Kelvo.log"));
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    // Flush does not create the missing folder; it throws, and the entry must stay queued.
    QVERIFY_THROWS_EXCEPTION(KelvoError, log.Flush());
    QCOMPARE(log.PendingLines().size(), 1);

    // Viewing reports the failure in the standard error box and shows nothing.
    DialogScript script;
    // ShowViewer adds no entry of its own, so the test writes 查看 itself; the count of two below is
    // 启动 and this one.
    log.WriteLog(QStringLiteral("查看"), QStringLiteral("日志"));
    QVERIFY(!ErrorGuard::run([&] { log.ShowViewer(); }));
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).first().title, QStringLiteral("Velmarin"));
    QVERIFY(!script.ofKind(Dialogs::Kind::Error).first().text.isEmpty());
    QVERIFY(script.ofKind(Dialogs::Kind::Modal).isEmpty());
    QCOMPARE(log.PendingLines().size(), 2);

    // With the folder in place the same log object writes both kept entries, in their original
    // order.
    QDir().mkpath(folder);
    log.Flush();
    QVERIFY(log.PendingLines().isEmpty());
    QCOMPARE(operations(TSysLog::ReadLines(log.LogPath())), (QStringList{"启动", "查看"}));
}

void TestSysLog::flushIntoFolderWithoutWriteAccess()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/bin");
    const QString path = folder + QStringLiteral("/Kelvo.log");
    writeFile(path, "old\r\n");
    // Without write permission on the folder no new file can be made in it, but the existing log
    // can still be opened for appending. Flush therefore has to manage without creating another
    // file there.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(folder, readOnly));
    // Some users, such as root, are not bound by folder permissions. The probe finds this out, and
    // the test is skipped for them.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool folderWritable = probe.open(QIODevice::WriteOnly);
    probe.remove();
    if (folderWritable) {
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
        QSKIP("this user writes into any folder");
    }
    TSysLog log(path);
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    log.Flush();
    // Restored before the checks, since a failing check returns at once and the temporary folder
    // could then not be removed.
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    QVERIFY(log.PendingLines().isEmpty());
    // "old" is too short to reach the operation column at byte 25, so its operation reads as
    // empty.
    QCOMPARE(operations(TSysLog::ReadLines(path)), (QStringList{"", "启动"}));
    QVERIFY(readFile(path).startsWith("old\r\n"));
}

KELVO_REGISTER_TEST(TestSysLog)
#include "TestSysLog.moc"
