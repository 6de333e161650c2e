#include "ShellTestSupport.h"

#include "TLogIndex.h"
#include "TLogLines.h"

using namespace ShellTest;

// The viewer's lines of a log file: where they lie, found a piece at a time,
// and read from the file only when shown.
class TestLogLines : public QObject {
    Q_OBJECT
private slots:
    void linesInPieces_data();
    void linesInPieces();
    void largeLogShownBeforeItIsRead();
};

void TestLogLines::linesInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("CR LF") << QByteArray("a\r\nbb\r\n") << QStringList{"a", "bb"};
    QTest::newRow("LF, last line open") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb") << QStringList{"a", "", "", "b"};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("only an end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("GB2312 text") << TextCodec::encode(QStringLiteral("启动\r\n退出")) << QStringList{"启动", "退出"};
}

// Cut anywhere, a CR LF split between two pieces among them, the lines are
// those of the whole file as the log reads it.
void TestLogLines::linesInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvo.log"));
    writeFile(path, bytes);
    QCOMPARE(TSysLog::ReadLines(path), expected);
    for (int pieceSize = 1; pieceSize <= qMax(1, int(bytes.size())); ++pieceSize) {
        TLogIndex index;
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            index.Feed(bytes.constData() + at, qMin<qsizetype>(pieceSize, bytes.size() - at), at);
        index.Finish(bytes.size());
        QStringList lines;
        for (qsizetype i = 0; i < index.Count(); ++i)
            lines << TextCodec::decode(bytes.mid(index.Start(i), index.Length(i)));
        QCOMPARE(lines, expected);
    }
}

// A log of many megabytes: the window shows its start at once and finds the
// rest from the event loop; closing gives everything back.
void TestLogLines::largeLogShownBeforeItIsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvo.log"));
    const int count = 200000;
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += TextCodec::encode(QStringLiteral("2024-03-05  09:07:03     打开        /数据/%1.dda").arg(i)) + "\r\n";
    writeFile(path, bytes);
    QVERIFY(bytes.size() > 8 * 1024 * 1024);

    TLogLines lines;
    lines.Open(path);
    QVERIFY(!lines.IsIndexed());
    QVERIFY(lines.rowCount() > 0 && lines.rowCount() < count);
    QVERIFY(lines.data(lines.index(0)).toString().endsWith(QStringLiteral("/数据/0.dda")));
    QSignalSpy indexed(&lines, &TLogLines::Indexed);
    QVERIFY(indexed.wait(30000));
    QCOMPARE(lines.rowCount(), count);
    QVERIFY(lines.data(lines.index(count / 2)).toString().endsWith(QStringLiteral("/数据/%1.dda").arg(count / 2)));
    QVERIFY(lines.data(lines.index(count - 1)).toString().endsWith(QStringLiteral("/数据/%1.dda").arg(count - 1)));

    // The copy is the log as shown.
    const QString copy = dir.filePath(QStringLiteral("copy.log"));
    lines.SaveCopy(copy);
    QCOMPARE(readFile(copy), bytes);

    lines.Release();
    QCOMPARE(lines.rowCount(), 0);
    QVERIFY(!lines.data(lines.index(0)).isValid());
}

KELVO_REGISTER_TEST(TestLogLines)
#include "TestLogLines.moc"
