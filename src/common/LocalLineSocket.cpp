/*
 * Moves newline-ended text over a non-blocking Unix stream socket. Incoming bytes pass through
 * readAvailable into a line buffer; outgoing text collects in m_outgoing, and sendPending hands it
 * to the kernel from offset m_sent. Notifiers drive both directions when the thread has an event
 * dispatcher, otherwise waitForLine polls the descriptor and calls the same two helpers.
 * markClosed records the end of the connection but keeps the descriptor and the received lines,
 * abort closes the descriptor without a signal, and drop also discards the lines and emits
 * disconnected.
 */
#include "LocalLineSocket.h"

#ifdef Q_OS_UNIX

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int RetryMs = 5;
constexpr qsizetype ReadBudget = 256 * 1024;

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

int remainingMs(const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    // poll takes a negative wait as no limit, which is what a deadline that never expires reports;
    // the cap keeps a long wait within int.
    return left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30));
}

// Waits for an event on a descriptor; false on timeout or error.
bool waitFor(int descriptor, short events, const QDeadlineTimer &deadline)
{
    pollfd entry{descriptor, events, 0};
    for (;;) {
        // The wait is worked out anew each round, so a signal does not lengthen the total:
        // interrupted 300 ms into 1000, poll goes on with 700.
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A non-blocking connect: a listener whose queue is full is retried until the deadline.
bool connectSocket(int descriptor, const sockaddr_un &address, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t length = sizeof error;
            // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
            return waitFor(descriptor, POLLOUT, deadline)
                && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (errno != EAGAIN || deadline.hasExpired())
            return false;
        QThread::msleep(RetryMs);
    }
}

} // namespace

LocalLineSocket::LocalLineSocket(int descriptor, QObject *parent)
    : QObject(parent)
    , m_descriptor(descriptor)
{
    ::fcntl(m_descriptor, F_SETFL, ::fcntl(m_descriptor, F_GETFL) | O_NONBLOCK);
    m_lastActivity = monotonicMs();
    // Without an event loop in this thread the owner waits with waitForLine.
    if (QAbstractEventDispatcher::instance(thread())) {
        m_notifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &LocalLineSocket::onReadable);
        m_writeNotifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Write, this);
        // A socket with room is writable nearly all the time and would wake the loop on every
        // turn, so writeLine enables this only while bytes are left over.
        m_writeNotifier->setEnabled(false);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &LocalLineSocket::onWritable);
    }
}

LocalLineSocket::~LocalLineSocket()
{
    abort();
}

bool LocalLineSocket::fillAddress(const QByteArray &name, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The name must leave room for a terminating zero, which the memset supplies: with the 108
    // bytes Linux gives sun_path, 107 fit and 108 are refused.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

std::unique_ptr<LocalLineSocket> LocalLineSocket::connectTo(const QString &path, int timeoutMs)
{
    sockaddr_un address;
    if (!fillAddress(QFile::encodeName(path), address))
        return nullptr;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return nullptr;
    if (!connectSocket(descriptor, address, QDeadlineTimer(timeoutMs))) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<LocalLineSocket>(descriptor);
}

QByteArray LocalLineSocket::readLine()
{
    return m_buffer.takeLine();
}

bool LocalLineSocket::writeLine(const QByteArray &text)
{
    if (!isConnected())
        return false;
    m_outgoing += text;
    m_outgoing += '\n';
    if (!sendPending())
        return false;
    // A peer that does not take its answers is not waited for.
    if (pendingBytes() > MaxPendingBytes) {
        // This may emit disconnected, whose receiver may delete the object, so no member is
        // touched afterwards.
        drop();
        return false;
    }
    if (m_writeNotifier && pendingBytes() > 0)
        m_writeNotifier->setEnabled(true);
    return true;
}

bool LocalLineSocket::sendPending()
{
    while (isConnected() && m_sent < m_outgoing.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process. A partial send only moves m_sent: of 10 bytes with 4 taken, 6
        // stay pending and the next send starts at byte 4.
        const ssize_t n = ::send(m_descriptor, m_outgoing.constData() + m_sent, size_t(m_outgoing.size() - m_sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            markClosed();
            return false;
        }
    }
    if (m_sent == m_outgoing.size()) {
        m_outgoing.clear();
        m_sent = 0;
    }
    return isConnected();
}

void LocalLineSocket::waitForLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);   // negative: forever
    while (!canReadLine() && isConnected()) {
        // POLLOUT is asked for only with bytes pending; otherwise a writable socket would end each
        // poll at once and the loop would spin.
        const short events = short(POLLIN | (pendingBytes() > 0 ? POLLOUT : 0));
        if (!waitFor(m_descriptor, events, deadline))
            return;
        if (pendingBytes() > 0 && !sendPending())
            return;
        readAvailable();
        if (m_buffer.overflowed()) {
            abort();
            return;
        }
    }
}

void LocalLineSocket::abort()
{
    // The notifiers go quiet before the close, since the system may give the same descriptor
    // number to the next file opened.
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    if (m_idleTimer)
        m_idleTimer->stop();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

void LocalLineSocket::drop()
{
    // Taken before abort makes isConnected false, so that dropping an already ended connection
    // emits nothing.
    const bool wasConnected = isConnected();
    abort();
    m_peerClosed = true;
    // Nothing more of what it sent is acted on.
    m_buffer = LineBuffer(MaxLineLength);
    if (wasConnected)
        emit disconnected();
}

void LocalLineSocket::setIdleTimeout(int ms)
{
    if (ms <= 0) {
        delete m_idleTimer;
        m_idleTimer = nullptr;
        return;
    }
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        // A busy connection gets another whole interval instead of being dropped; start without an
        // argument keeps the interval last set.
        connect(m_idleTimer, &QTimer::timeout, this, [this] {
            if (m_busy)
                m_idleTimer->start();
            else
                drop();
        });
    }
    m_idleTimer->start(ms);
}

void LocalLineSocket::setBusy(bool busy)
{
    m_busy = busy;
    // The end of a busy spell counts as activity: the peer has a full interval from here, and
    // lastActivity moves although no byte came.
    if (!busy)
        touch();
}

void LocalLineSocket::touch()
{
    m_lastActivity = monotonicMs();
    // The last bytes and the hang-up can arrive in one readAvailable call; the check keeps the
    // timer that markClosed stopped from starting again.
    if (m_idleTimer && isConnected())
        m_idleTimer->start();
}

bool LocalLineSocket::readAvailable()
{
    // A bounded share per turn, so that a peer that never stops sending
    // cannot hold the event loop.
    qsizetype budget = ReadBudget;
    bool received = false;
    char chunk[4096];
    // The budget is checked before each read, so a call may pass it by less than one chunk. What
    // stays in the kernel makes the notifier fire again, or the next poll in waitForLine return at
    // once.
    while (isConnected() && budget > 0 && !m_buffer.overflowed()) {
        const ssize_t n = ::recv(m_descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            m_buffer.append(chunk, n);
            budget -= n;
            received = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // End of stream, or the peer reset it.
            markClosed();
        }
    }
    if (received)
        touch();
    return received;
}

// An ended stream stays readable, so a read notifier left on would fire without end.
void LocalLineSocket::markClosed()
{
    m_peerClosed = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    if (m_idleTimer)
        m_idleTimer->stop();
}

void LocalLineSocket::onReadable()
{
    // A receiver may delete this socket.
    const QPointer<LocalLineSocket> self(this);
    const bool wasConnected = isConnected();
    const bool received = readAvailable();
    if (m_buffer.overflowed()) {
        // Nothing of a connection past the limit is acted on.
        drop();
        return;
    }
    // readyRead goes out before disconnected, so that a last line that came together with the
    // hang-up can still be read.
    if (received)
        emit readyRead();
    if (self && wasConnected && !isConnected())
        emit disconnected();
}

void LocalLineSocket::onWritable()
{
    const QPointer<LocalLineSocket> self(this);
    const bool wasConnected = isConnected();
    sendPending();
    if (m_writeNotifier && pendingBytes() == 0)
        m_writeNotifier->setEnabled(false);
    if (self && wasConnected && !isConnected())
        emit disconnected();
}

#endif // Q_OS_UNIX
