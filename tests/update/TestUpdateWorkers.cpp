/*
 * Tests two classes that take their data piece by piece. TPieceWorker passes what is given to Put
 * to a callback on its own thread; TArchiveVerifier takes pieces through Update and then gives a
 * digest and the verdict on a signature. Both follow the same order: construct, feed in a loop,
 * then call Finish. Input comes from pattern and split, and results are compared with the whole
 * input or its digest computed in one call. Gate holds the worker's callback still, so that
 * waiting can be observed.
 */
#include "TArchiveSignature.h"
#include "TArchiveVerifier.h"
#include "TPieceWorker.h"
#include "TestRegistry.h"

#include <QCryptographicHash>
#include <QTest>

#include <sodium.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Bytes that differ from one position to the next.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The factor 31 alone would repeat every 256 bytes, hiding blocks that were swapped or sent
    // twice. The second term shifts the pattern: positions 0 and 256 both give 0, but 1024 gives
    // 1.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + i / 977);
    return bytes;
}

// The last piece may be shorter: 10 bytes in fours give 4, 4 and 2. Empty input gives no pieces,
// and pieceSize must be above zero or the loop would not end.
QList<QByteArray> split(const QByteArray &bytes, int pieceSize)
{
    QList<QByteArray> pieces;
    for (int at = 0; at < bytes.size(); at += pieceSize)
        pieces << bytes.mid(at, pieceSize);
    return pieces;
}

// Signs with libsodium directly, so the tests need no file. The message comes from the verifier's
// own SignedMessage.
QByteArray sign(const QString &name, const QByteArray &bytes, const QByteArray &secretKey)
{
    const QByteArray message =
        TArchiveVerifier::SignedMessage(name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

// Holds the consuming thread until opened.
class Gate {
public:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Set under the lock before waiting, so waitEntered sees it even when it is called later.
        m_entered = true;
        m_changed.notify_all();
        // The condition covers an early open and spurious wake-ups. Nothing sets m_open back, so
        // once opened the gate lets later callers straight through.
        m_changed.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after ten seconds and returns false, so a worker that never starts fails the
        // test instead of hanging it.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

} // namespace

// The two workers of the download and the unpacking, on their own: the one
// that hands pieces to a thread, and the digest and signature check fed in
// pieces.
class TestUpdateWorkers : public QObject {
    Q_OBJECT
private slots:
    // libsodium must be initialised before use. It returns 0 the first time, 1 if that was done
    // already and -1 on failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void piecesArriveWholeAndInOrder_data();
    void piecesArriveWholeAndInOrder();
    void feederWaitsWhileTheThreadIsBehind();
    void refusalStopsTheRest();
    void beginRunsOnTheThreadFirst();
    void digestOverAnyPieces_data();
    void digestOverAnyPieces();
    void signatureOfNameAndBytes_data();
    void signatureOfNameAndBytes();
};

void TestUpdateWorkers::piecesArriveWholeAndInOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("maxWaiting");
    QTest::newRow("nothing") << 0 << 10 << 2;
    QTest::newRow("one piece") << 100 << 1000 << 2;
    // Gives 14286 pieces, the last of 5 bytes, with the feeder often having to wait for the
    // thread.
    QTest::newRow("many small pieces, one waiting") << 100000 << 7 << 1;
    QTest::newRow("large pieces") << (5 << 20) + 3 << (1 << 20) << 2;
    // A limit of zero must still let pieces through; taken literally, Put would wait forever.
    QTest::newRow("no room asked for") << 1000 << 10 << 0;
}

void TestUpdateWorkers::piecesArriveWholeAndInOrder()
{
    QFETCH(int, size);
    QFETCH(int, pieceSize);
    QFETCH(int, maxWaiting);
    const QByteArray bytes = pattern(size);
    QByteArray received;
    int calls = 0;
    TPieceWorker worker(
        [&](const QByteArray &piece) {
            received += piece;
            ++calls;
            // An empty piece reaching the callback would count as a refusal and make Finish fail.
            return !piece.isEmpty();
        },
        size_t(maxWaiting));
    QVERIFY(worker.Put(QByteArray()));
    for (const QByteArray &piece : split(bytes, pieceSize))
        QVERIFY(worker.Put(piece));
    // The callback changes received and calls without a lock, so they may be read only after
    // Finish has ended the thread's work.
    QVERIFY(worker.Finish());
    QCOMPARE(received, bytes);
    // Empty pieces are never handed on.
    QCOMPARE(calls, int(split(bytes, pieceSize).size()));
    // After Finish no more pieces are taken, and a second Finish repeats the first result.
    QVERIFY(!worker.Put(QByteArray("late")));
    QVERIFY(worker.Finish());
}

// With the thread held in its first piece, the feeder gets no further than
// the pieces allowed to wait, and goes on once the thread does.
void TestUpdateWorkers::feederWaitsWhileTheThreadIsBehind()
{
    Gate gate;
    std::atomic<int> consumed {0};
    TPieceWorker worker(
        [&](const QByteArray &) {
            // Only the first piece stops at the gate, as consumed is still 0 then.
            if (consumed == 0)
                gate.wait();
            ++consumed;
            return true;
        },
        2);
    std::atomic<int> put {0};
    // Put blocks when the worker is full, so feeding needs its own thread; otherwise the test
    // could never reach open.
    std::thread feeder([&] {
        for (int i = 0; i < 10; ++i) {
            worker.Put(QByteArray(1, char('a' + i)));
            // Counted after Put returns, so a call that is still waiting is not included.
            ++put;
        }
    });
    QVERIFY(gate.waitEntered());
    // At most one piece in the thread's hands and two waiting: the feeder
    // waits before the fourth.
    QTest::qWait(200);
    // Two is accepted as well as three, since a worker may count the piece in its hands against
    // the limit.
    QVERIFY2(put.load() >= 2 && put.load() <= 3, qPrintable(QString::number(put.load())));
    QCOMPARE(consumed.load(), 0);
    gate.open();
    feeder.join();
    QVERIFY(worker.Finish());
    QCOMPARE(put.load(), 10);
    QCOMPARE(consumed.load(), 10);
}

void TestUpdateWorkers::refusalStopsTheRest()
{
    QList<QByteArray> consumed;
    TPieceWorker worker(
        [&](const QByteArray &piece) {
            consumed << piece;
            return piece != "refused";
        },
        1);
    QVERIFY(worker.Put("one"));
    QVERIFY(worker.Put("refused"));
    // Sooner or later Put says so; nothing after the refusal is consumed.
    bool stopped = false;
    // The refusal happens on the other thread, so Put may still accept a few pieces first. The
    // count bounds the wait.
    for (int i = 0; i < 1000 && !stopped; ++i) {
        stopped = !worker.Put("more");
        if (!stopped)
            QTest::qWait(1);
    }
    QVERIFY(stopped);
    QVERIFY(!worker.Finish());
    QCOMPARE(consumed.mid(0, 2), QList<QByteArray>({"one", "refused"}));
    // Pieces accepted before the refusal became known are dropped, not consumed.
    QCOMPARE(consumed.size(), 2);
}

void TestUpdateWorkers::beginRunsOnTheThreadFirst()
{
    std::thread::id begun;
    std::thread::id consumedOn;
    bool begunFirst = false;
    TPieceWorker worker(
        [&](const QByteArray &) {
            consumedOn = std::this_thread::get_id();
            // Until the begin callback runs, begun is the id of no thread. Equality therefore
            // proves both that it ran first and that it ran on this thread.
            begunFirst = begun == consumedOn;
            return true;
        },
        2, [&] { begun = std::this_thread::get_id(); });
    QVERIFY(worker.Put("x"));
    QVERIFY(worker.Finish());
    QVERIFY(begunFirst);
    QVERIFY(begun != std::this_thread::get_id());
}

void TestUpdateWorkers::digestOverAnyPieces_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("odd pieces") << 100003 << 4093;
    // Two pieces of 1048577 bytes and one of 1048574, so none ends on a whole mebibyte.
    QTest::newRow("pieces of a megabyte and one") << (3 << 20) << (1 << 20) + 1;
}

void TestUpdateWorkers::digestOverAnyPieces()
{
    QFETCH(int, size);
    QFETCH(int, pieceSize);
    const QByteArray bytes = pattern(size);
    // Without a name, signature and key the verifier serves for the digest alone.
    TArchiveVerifier verifier;
    for (const QByteArray &piece : split(bytes, pieceSize))
        verifier.Update(piece);
    const QByteArray digest = verifier.Digest();
    QCOMPARE(digest, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    // Feeding has ended: more bytes change nothing.
    verifier.Update("more");
    QCOMPARE(verifier.Digest(), digest);
    // Without a signature and a key nothing verifies.
    QVERIFY(!verifier.Finish());
}

void TestUpdateWorkers::signatureOfNameAndBytes_data()
{
    QTest::addColumn<QString>("change");
    // The empty change marks the one row that must verify; the final check derives its expectation
    // from that.
    QTest::newRow("as signed") << QString();
    QTest::newRow("another name") << "name";
    QTest::newRow("the name in another case") << "case";
    QTest::newRow("a byte changed") << "byte";
    QTest::newRow("a byte more") << "longer";
    QTest::newRow("another key") << "key";
    QTest::newRow("the signature cut") << "cut";
}

void TestUpdateWorkers::signatureOfNameAndBytes()
{
    QFETCH(QString, change);
    const QByteArray bytes = pattern(300000);
    const TArchiveSignature::KeyPair pair = TArchiveSignature::MakeKeyPair();
    QByteArray signature = sign(QStringLiteral("更新-0601.zip"), bytes, pair.secretKey);
    QString name = QStringLiteral("更新-0601.zip");
    // Qt copies on write, so changing fed leaves the signed bytes as they were.
    QByteArray fed = bytes;
    QByteArray key = pair.publicKey;
    if (change == QLatin1String("name"))
        name = QStringLiteral("更新-0602.zip");
    else if (change == QLatin1String("case"))
        name = QStringLiteral("更新-0601.ZIP");
    else if (change == QLatin1String("byte"))
        fed[150000] = char(fed[150000] ^ 1);
    else if (change == QLatin1String("longer"))
        fed += '\0';
    else if (change == QLatin1String("key"))
        key = TArchiveSignature::MakeKeyPair().publicKey;
    else if (change == QLatin1String("cut"))
        signature.chop(1);
    TArchiveVerifier verifier(name, signature, key);
    // Makes five pieces; the changed byte 150000 falls inside the third.
    for (const QByteArray &piece : split(fed, 65536))
        verifier.Update(piece);
    QCOMPARE(verifier.Finish(), change.isEmpty());
    // The digest describes the bytes that were fed, even when the signature is refused.
    QCOMPARE(verifier.Digest(), QCryptographicHash::hash(fed, QCryptographicHash::Sha256));
}

KELVO_REGISTER_TEST(TestUpdateWorkers)
#include "TestUpdateWorkers.moc"
