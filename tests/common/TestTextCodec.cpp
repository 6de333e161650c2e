/*
 * Checks the conversion between QString and the GBK bytes that the files use. Text that fits must
 * survive both directions unchanged, damaged bytes must decode to replacement characters, and
 * characters without a code must encode as "?". Next to each conversion the tests ask canStore(),
 * isValid() or byteLength(), whose answers have to agree with what encode() and decode() do. The
 * last test repeats the conversions in several threads at once.
 */
#include "TestRegistry.h"

#include "TextCodec.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

class TestTextCodec : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void invalidBytes_data();
    void invalidBytes();
    void unencodable_data();
    void unencodable();
    void concurrentUse();
};

void TestTextCodec::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << QStringLiteral("Kelvo 2.0;=[]") << QByteArray("Kelvo 2.0;=[]");
    QTest::newRow("chinese") << QStringLiteral("药品广告") << QByteArray::fromHex("d2a9c6b7b9e3b8e6");
    // The second byte, 46, is also the ASCII letter F, so encoded text cannot be searched byte by
    // byte for ASCII characters.
    QTest::newRow("gbk only") << QStringLiteral("镕") << QByteArray::fromHex("e946");
    QTest::newRow("middle dot is A1A4") << QStringLiteral("·") << QByteArray::fromHex("a1a4");
    QTest::newRow("em dash") << QStringLiteral("—") << QByteArray::fromHex("a1aa");
    // One byte, unlike the other non-ASCII characters here, which take two.
    QTest::newRow("euro single byte") << QStringLiteral("€") << QByteArray::fromHex("80");
    QTest::newRow("mixed") << QStringLiteral("D:\\广告\\镕1.jpg")
                           << (QByteArray("D:\\") + QByteArray::fromHex("b9e3b8e6") + "\\"
                               + QByteArray::fromHex("e946") + "1.jpg");
}

void TestTextCodec::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encode(text), bytes);
    QCOMPARE(TextCodec::decode(bytes), text);
    QCOMPARE(TextCodec::byteLength(text), int(bytes.size()));
    QVERIFY(TextCodec::canStore(text));
    QVERIFY(TextCodec::isValid(bytes));
}

void TestTextCodec::invalidBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString bad(QChar::ReplacementCharacter);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    QTest::newRow("undefined byte") << QByteArray("a\xff" "b") << QStringLiteral("a") + bad + QStringLiteral("b");
    // The lead byte has no partner, so it alone becomes one replacement character.
    QTest::newRow("lead byte at end") << QByteArray("ab\x81") << QStringLiteral("ab") + bad;
    // A lead byte with a trail byte that cannot follow it: the second byte survives.
    QTest::newRow("lead byte before ascii") << QByteArray("\xb9 x") << bad + QStringLiteral(" x");
    QTest::newRow("bad then chinese") << (QByteArray("\xff") + QByteArray::fromHex("e946"))
                                      << bad + QStringLiteral("镕");
}

void TestTextCodec::invalidBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes), text);
    QVERIFY(!TextCodec::isValid(bytes));
}

void TestTextCodec::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The emoji takes two UTF-16 units in a QString but gives a single "?", so the result has
    // three bytes.
    QTest::newRow("emoji outside the BMP") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("hangul") << QStringLiteral("한") << QByteArray("?");
    QTest::newRow("lone surrogate") << (QStringLiteral("x") + QChar(0xD800)) << QByteArray("x?");
    QTest::newRow("between chinese") << QStringLiteral("镕😀镕")
                                     << QByteArray::fromHex("e946") + "?" + QByteArray::fromHex("e946");
}

void TestTextCodec::unencodable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encode(text), bytes);
    QVERIFY(!TextCodec::canStore(text));
    // The length counts the "?" that encode() writes, so it predicts the stored size even for text
    // that does not fit.
    QCOMPARE(TextCodec::byteLength(text), int(bytes.size()));
}

// Every thread converts on its own; results must not bleed between threads.
void TestTextCodec::concurrentUse()
{
    const QString text = QStringLiteral("广告审查表镕·ABC😀");
    const QByteArray expected = TextCodec::encode(text);
    // The emoji is lost in encoding, so decoding cannot give the original text back. The threads
    // compare with this result instead.
    const QString decoded = TextCodec::decode(expected);
    // Threads only count mismatches; the verdict is left to the main thread, after all of them
    // have ended.
    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (TextCodec::encode(text) != expected || TextCodec::decode(expected) != decoded
                    || TextCodec::byteLength(text) != expected.size())
                    ++failures;
            }
        });
    }
    // A std::thread that is destroyed while still joinable ends the program, and the threads also
    // use this method's local variables by reference.
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(failures.load(), 0);
}

KELVO_REGISTER_TEST(TestTextCodec)

#include "TestTextCodec.moc"
