/*
 * Exchanges newline-ended text over a connected stream socket. Incoming bytes gather in m_buffer
 * through readAvailable, which runs from onReadable when the notifier fires or from waitForLine,
 * which polls the descriptor itself; readLine then cuts complete lines from the front. markClosed
 * notes the end of the connection but keeps buffered lines readable, while abort closes the
 * descriptor. Either one turns isConnected false, which ends the read, write and wait loops.
 */
#include "LocalLineSocket.h"

#ifdef Q_OS_UNIX

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int RetryMs = 5;

// Turns a deadline into poll's timeout: -1 for one that never expires, 0 for one that has passed,
// and at most 1 << 30 so that the value fits an int.
int remainingMs(const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    return left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30));
}

// Waits for an event on a descriptor; false on timeout or error.
bool waitFor(int descriptor, short events, const QDeadlineTimer &deadline)
{
    pollfd entry{descriptor, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        // A hang-up or an error also counts as ready, since poll reports both unasked; the
        // caller's next call on the socket tells them apart.
        if (ready > 0)
            return true;
        // errno means something only after -1, so 0 is tested first. After a signal the remaining
        // time is worked out anew, so interruptions do not lengthen the wait.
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
            // POLLOUT only says that the attempt is over; SO_ERROR says whether it succeeded.
            int error = 0;
            socklen_t length = sizeof error;
            return waitFor(descriptor, POLLOUT, deadline)
                && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        // EAGAIN is how a full Unix-domain queue shows itself, and poll cannot wait for room in
        // it, hence the sleep. Other errors, such as a refused connection, fail at once.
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
    // Without an event loop in this thread the owner waits with waitForLine.
    if (QAbstractEventDispatcher::instance(thread())) {
        m_notifier = new QSocketNotifier(qintptr(m_descriptor), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &LocalLineSocket::onReadable);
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
    // A name must leave room for the ending zero, which the memset has supplied: with the 108
    // bytes of sun_path on Linux, 107 is the longest accepted.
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
    // With "OK\r\nPI" in the buffer, end is 3: four bytes are removed, "PI" stays for later, and
    // "OK" is returned once the '\r' is cut. A blank line also gives an empty result, so
    // canReadLine has to be asked first to tell the two apart.
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return QByteArray();
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool LocalLineSocket::writeLine(const QByteArray &text)
{
    const QByteArray data = text + '\n';
    qsizetype sent = 0;
    // One deadline covers the waits of the whole line, not each of them.
    const QDeadlineTimer deadline(1000);
    while (isConnected() && sent < data.size()) {
        // send may take only part of the data, so sent marks where the next call starts.
        // MSG_NOSIGNAL turns a vanished peer into an error; SIGPIPE would by default end the
        // process.
        const ssize_t n = ::send(m_descriptor, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(m_descriptor, POLLOUT, deadline))
                return false;
        } else {
            markClosed();
            return false;
        }
    }
    return sent == data.size();
}

void LocalLineSocket::waitForLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);   // negative: forever
    // A line already in the buffer ends the loop before any wait; a partial one keeps it going.
    while (!canReadLine() && isConnected()) {
        if (!waitFor(m_descriptor, POLLIN, deadline))
            return;
        readAvailable();
    }
}

void LocalLineSocket::abort()
{
    // Switched off before the close, so that it does not watch a number the system may reuse. A
    // repeated call finds -1 and closes nothing.
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

bool LocalLineSocket::readAvailable()
{
    bool received = false;
    char chunk[4096];
    while (isConnected()) {
        const ssize_t n = ::recv(m_descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            m_buffer.append(chunk, n);
            // Stays true even if the stream ends in the same call, so that onReadable still
            // announces the last bytes.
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
    return received;
}

void LocalLineSocket::markClosed()
{
    m_peerClosed = true;
    // A socket at its end stays readable, so the notifier would otherwise fire again and again.
    if (m_notifier)
        m_notifier->setEnabled(false);
}

void LocalLineSocket::onReadable()
{
    // A receiver may delete this socket.
    const QPointer<LocalLineSocket> self(this);
    // readyRead goes out before disconnected, so a receiver can take the last lines first.
    // Comparing the two states limits disconnected to a connection that ended during this call.
    const bool wasConnected = isConnected();
    if (readAvailable())
        emit readyRead();
    if (self && wasConnected && !isConnected())
        emit disconnected();
}

#endif // Q_OS_UNIX
