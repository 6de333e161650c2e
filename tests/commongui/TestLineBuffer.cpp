/*
 * Feeds LineBuffer a stream cut into pieces and checks the lines that come out, whether it
 * overflowed and how much it still holds. Each row takes the same path: append every piece, then
 * take lines while hasLine reports one. The limit applies to a line's text without its line end.
 */
#include "TestRegistry.h"

#include "LineBuffer.h"

#include <QTest>

// Lines cut from a stream that arrives in pieces, and the limit on a line.
class TestLineBuffer : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestLineBuffer::lines_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<bool>("overflowed");
    QTest::newRow("lines in one piece") << QByteArrayList{"PING\nCLOSE\n"} << 16 << QByteArrayList{"PING", "CLOSE"} << false;
    QTest::newRow("CR LF") << QByteArrayList{"PING\r\n"} << 16 << QByteArrayList{"PING"} << false;
    QTest::newRow("a line in pieces") << QByteArrayList{"PI", "N", "G\nPO"} << 16 << QByteArrayList{"PING"} << false;
    QTest::newRow("empty lines") << QByteArrayList{"\n\n"} << 16 << QByteArrayList{"", ""} << false;
    QTest::newRow("a line of full length") << QByteArrayList{QByteArray(16, 'a') + "\r\n"} << 16
                                           << QByteArrayList{QByteArray(16, 'a')} << false;
    // 16 characters and the CR make 17 bytes, one over the limit, but the LF may still follow, so
    // this must not count as overflow.
    QTest::newRow("full length waiting for its CR LF") << QByteArrayList{QByteArray(16, 'a') + "\r", "\n"} << 16
                                                        << QByteArrayList{QByteArray(16, 'a')} << false;
    // Nothing of a connection past the limit is taken, not even what came before.
    QTest::newRow("a line too long in one piece") << QByteArrayList{"OK\n" + QByteArray(17, 'a') + "\nPING\n"} << 16
                                                  << QByteArrayList{} << true;
    // 10 and 10 bytes make 20 with no line end; the LF that comes later does not undo the
    // overflow.
    QTest::newRow("no line end, ever") << QByteArrayList{QByteArray(10, 'a'), QByteArray(10, 'a'), "\n"} << 16
                                       << QByteArrayList{} << true;
    // A and B are complete before the line of 18 arrives, but lines are taken only after the last
    // append, so they are dropped with it.
    QTest::newRow("a long line after short ones, in pieces")
        << QByteArrayList{"A\nB\n", QByteArray(9, 'x'), QByteArray(9, 'x') + "\n"} << 16 << QByteArrayList{} << true;
}

void TestLineBuffer::lines()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, limit);
    QFETCH(QByteArrayList, expected);
    QFETCH(bool, overflowed);
    LineBuffer buffer(limit);
    for (const QByteArray &piece : pieces)
        buffer.append(piece.constData(), piece.size());
    QByteArrayList lines;
    while (buffer.hasLine())
        lines << buffer.takeLine();
    QCOMPARE(lines, expected);
    QCOMPARE(buffer.overflowed(), overflowed);
    // The one byte above the limit leaves room for a CR still waiting for its LF.
    QVERIFY(buffer.size() <= limit + 1);
}

KELVO_REGISTER_TEST(TestLineBuffer)

#include "TestLineBuffer.moc"
