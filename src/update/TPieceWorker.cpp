/*
 * The feeder and the thread meet in one queue under one mutex, with one condition for room, new
 * pieces, refusal and the end. Put queues a piece, run takes it out and consumes it with the mutex
 * free, and Finish lets run empty the queue before joining it.
 */
#include "TPieceWorker.h"

// m_thread is declared last, so run starts with the other members ready. A limit of 0 becomes 1,
// or Put would wait for room that never comes.
TPieceWorker::TPieceWorker(Consume consume, size_t maxWaiting, std::function<void()> begin)
    : m_consume(std::move(consume))
    , m_begin(std::move(begin))
    , m_maxWaiting(maxWaiting > 0 ? maxWaiting : 1)
    , m_thread([this] { run(); })
{
}

TPieceWorker::~TPieceWorker()
{
    Finish();
}

bool TPieceWorker::Put(const QByteArray &piece)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pieces.size() < m_maxWaiting || m_refused || m_finished; });
    if (m_refused || m_finished)
        return false;
    if (!piece.isEmpty()) {
        m_pieces.push_back(piece);
        m_changed.notify_all();
    }
    return true;
}

void TPieceWorker::run()
{
    if (m_begin)
        m_begin();
    for (;;) {
        QByteArray piece;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_pieces.empty() || m_finished; });
            if (m_pieces.empty())
                return;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        const bool taken = m_consume(piece);
        // Dropped before the feeder is woken, so that bytes shared with its own copy are the
        // feeder's alone again.
        piece.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!taken) {
            m_refused = true;
            m_pieces.clear();
        }
        m_changed.notify_all();
    }
}

bool TPieceWorker::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_refused;
}
