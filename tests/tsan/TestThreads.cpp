// The work the programs hand to threads of their own, run under
// ThreadSanitizer: the updater's pieces (writing and hashing while the next
// piece is read) and the data-file tree's folder listing.
#include "TArchiveVerifier.h"
#include "TFileTreeLister.h"
#include "TPieceWorker.h"
#include "TUnpackedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TestThreads : public QObject {
    Q_OBJECT
private slots:
    void piecesInOrder_data();
    void piecesInOrder();
    void workerDroppedWhileBusy();
    void archiveDigestWhileFed();
    void unpackedFileWrittenWhileFilled();
    void treeListedWhileFolderChanges();
    void listerAnswersOnItsThread();
};

void TestThreads::piecesInOrder_data()
{
    QTest::addColumn<int>("maxWaiting");
    QTest::addColumn<int>("refuseAt");
    // A refuseAt of -1 never equals the size of the consumed list, so nothing is refused in the
    // first two rows. With 300 the pieces 0 to 299 are taken and the next one is turned down.
    QTest::newRow("one waiting") << 1 << -1;
    QTest::newRow("a few waiting") << 3 << -1;
    QTest::newRow("refused on the way") << 2 << 300;
}

void TestThreads::piecesInOrder()
{
    QFETCH(int, maxWaiting);
    QFETCH(int, refuseAt);
    QList<int> consumed;
    bool begun = false;
    // The callbacks write consumed and begun without a lock. The test may therefore read them only
    // after Finish(), when the worker no longer calls back; reading them earlier would itself be a
    // data race.
    TPieceWorker worker(
        [&](const QByteArray &piece) {
            if (consumed.size() == refuseAt)
                return false;
            consumed << piece.toInt();
            return true;
        },
        size_t(maxWaiting), [&] { begun = true; });
    int put = 0;
    // A refused piece makes Put() return false at some later call, which ends the loop early.
    for (int i = 0; i < 1000 && worker.Put(QByteArray::number(i)); ++i)
        ++put;
    const bool all = worker.Finish();
    QVERIFY(begun);
    QCOMPARE(all, refuseAt < 0);
    for (int i = 0; i < consumed.size(); ++i)
        QCOMPARE(consumed.at(i), i);
    QCOMPARE(consumed.size(), refuseAt < 0 ? 1000 : refuseAt);
    // Pieces accepted before the refusal became known are counted in put but not consumed, so with
    // a refusal put may be larger than 300.
    QVERIFY(put >= consumed.size());
}

void TestThreads::workerDroppedWhileBusy()
{
    // Declared outside the block because the worker's callback uses it until the worker is
    // destroyed, and atomic because that callback runs on another thread.
    std::atomic<int> consumed{0};
    {
        TPieceWorker worker([&](const QByteArray &) {
            QThread::usleep(200);
            ++consumed;
            return true;
        }, 4);
        // There is no Finish() here: the worker is destroyed at the closing brace while slow
        // pieces are still queued. How many of the 50 were consumed by then is open, so the test
        // asks only for more than none.
        for (int i = 0; i < 50; ++i)
            worker.Put(QByteArray(1024, 'x'));
    }
    QVERIFY(consumed.load() > 0);
}

void TestThreads::archiveDigestWhileFed()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += QByteArray::number(i).repeated(200);
    // The text is 15,274 digits repeated 200 times, 3,054,800 bytes. That makes 46 full pieces of
    // 65,536 bytes and a last one of 40,144, so a short final piece is covered too. The expected
    // digest is computed over the whole in one go.
    TArchiveVerifier verifier;
    for (qsizetype at = 0; at < bytes.size(); at += 65536)
        verifier.Update(bytes.mid(at, 65536));
    QCOMPARE(verifier.Digest(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

void TestThreads::unpackedFileWrittenWhileFilled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry.bin"));
    QByteArray expected;
    {
        TUnpackedFile file(path, 0);
        for (int slice = 0; slice < 40; ++slice) {
            char *data = file.Slice();
            // Each slice is one byte shorter than the one before, so the pieces are not all full
            // and the total is 40 * SliceBytes - 780.
            const qint64 size = TUnpackedFile::SliceBytes - slice;
            // The alphabet starts one letter later in each slice ('a', then 'b'), so neighbouring
            // slices that were swapped or written twice would show in the comparison.
            for (qint64 i = 0; i < size; ++i)
                data[i] = char('a' + (i + slice) % 26);
            // Copied before Put(), which hands the buffer over for writing; the next round asks
            // Slice() for a buffer again.
            expected.append(data, size);
            file.Put(size);
        }
        file.Close();
        QCOMPARE(file.Size(), quint64(expected.size()));
    }
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);
}

namespace {

void makeFolder(const QString &folder, int files, int folders)
{
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/申请%1.dda").arg(i));
        // Opening for writing creates the empty file, and the destructor closes it.
        file.open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < folders; ++i)
        QDir().mkpath(folder + QStringLiteral("/目录%1").arg(i));
}

} // namespace

// The lister's reading on threads of their own while the folder changes
// under them. (Qt's queued events, which carry the model's requests to the
// lister's thread, run inside Qt's own library, whose locks this build
// cannot see; the lister is driven here by threads of the standard library.)
void TestThreads::treeListedWhileFolderChanges()
{
    QTemporaryDir dir;
    makeFolder(dir.path(), 2000, 20);
    std::atomic<bool> changing{true};
    std::thread changer([&] {
        for (int i = 0; i < 200; ++i) {
            const QString path = dir.filePath(QStringLiteral("新%1.dda").arg(i));
            QFile(path).open(QIODevice::WriteOnly);
            if (i % 2)
                QFile::remove(path);
        }
        changing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> listings{0};
    // Shared by all three readers, which only read it; it outlives them because they are joined
    // below.
    const TFileNameOrder order{QLocale(QLocale::Chinese, QLocale::China)};
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // The body runs before the flag is tested, so each reader lists the folder at least
            // once even if the changes are already over. Three readers thus give the three
            // listings required at the end.
            do {
                const TFileTreeListing listing = TFileTreeLister::read(dir.path(), order);
                // The 2000 files and 20 folders made at first are never removed, so a complete
                // listing has at least 2020 entries however many of the new files it catches.
                if (listing.entries.size() >= 2020)
                    ++listings;
            } while (changing);
        });
    }
    // The changer clears the flag as its last step, so after this join the readers stop at the end
    // of their current pass.
    changer.join();
    for (std::thread &reader : readers)
        reader.join();
    QVERIFY(listings.load() >= 3);
}

// A lister asked from another thread answers on that thread, pairing the
// rows it is given with what it read.
void TestThreads::listerAnswersOnItsThread()
{
    QTemporaryDir dir;
    makeFolder(dir.path(), 500, 5);
    std::mutex mutex;
    QList<quint64> tickets;
    QList<TFileTreeEntry> rows;
    std::thread worker([&] {
        // Built inside the thread, so the lister belongs to it. The direct connection runs the
        // slot on the emitting thread and needs no event loop, which this thread does not have.
        TFileTreeLister lister{QLocale()};
        QObject::connect(&lister, &TFileTreeLister::listed, &lister,
                         [&](quint64 ticket, const QString &, const TFileTreeListing &listing) {
                             std::lock_guard<std::mutex> lock(mutex);
                             // 500 files and 5 folders. A ticket answered with an incomplete
                             // listing is left out and fails the comparison at the end.
                             if (listing.entries.size() == 505)
                                 tickets << ticket;
                             rows = listing.entries;
                         }, Qt::DirectConnection);
        for (quint64 ticket = 1; ticket <= 5; ++ticket) {
            QList<TFileTreeEntry> shown;
            {
                // The lock covers only the copy. The slot takes the same mutex, which is not
                // recursive, so holding it across list() would deadlock. The first request passes
                // no rows, later ones the rows last read.
                std::lock_guard<std::mutex> lock(mutex);
                shown = rows;
            }
            lister.list(ticket, dir.path(), shown);
        }
    });
    worker.join();
    std::lock_guard<std::mutex> lock(mutex);
    QCOMPARE(tickets, (QList<quint64>{1, 2, 3, 4, 5}));
}

QTEST_MAIN(TestThreads)
#include "TestThreads.moc"
