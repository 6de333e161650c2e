#pragma once
#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Hands pieces of bytes, in order, to a function on a thread of its own, so
// that the feeder goes on with the next piece meanwhile. No more than a few
// pieces wait at once: the feeder waits while the thread is that far behind.
class TPieceWorker {
public:
    // consume returns false to refuse the rest (a write that failed); begin,
    // when given, runs on the thread before the first piece.
    using Consume = std::function<bool(const QByteArray &)>;
    TPieceWorker(Consume consume, size_t maxWaiting, std::function<void()> begin = {});
    ~TPieceWorker();
    TPieceWorker(const TPieceWorker &) = delete;
    TPieceWorker &operator=(const TPieceWorker &) = delete;

    // Queues the piece; false once consume has refused one.
    bool Put(const QByteArray &piece);
    // Waits until every piece queued is consumed and ends the thread. True
    // when consume took them all.
    bool Finish();

private:
    void run();

    Consume m_consume;
    std::function<void()> m_begin;
    size_t m_maxWaiting;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    bool m_finished = false;
    bool m_refused = false;
    std::thread m_thread;
};
