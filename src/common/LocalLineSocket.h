#pragma once
#include "LineBuffer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;
struct sockaddr_un;

// One end of a connected local (Unix-domain) stream socket that speaks in
// lines. Written on the system's sockets so that window identity costs no
// network library at start-up.
//
// With an event loop running, readyRead and disconnected arrive through it;
// without one, waitForLine blocks on the socket itself.
//
// Whatever the peer does, the socket stays bounded: a line longer than
// MaxLineLength ends the connection, writes never wait (what the peer does
// not take is kept, up to MaxPendingBytes, and the peer is dropped beyond
// that), and with an idle time-out set a peer that sends nothing is dropped.
class LocalLineSocket : public QObject {
    Q_OBJECT
public:
    // Longer than any path a request can carry.
    static constexpr qsizetype MaxLineLength = 64 * 1024;
    static constexpr qsizetype MaxPendingBytes = 64 * 1024;

    // Takes over a connected socket descriptor.
    explicit LocalLineSocket(int descriptor, QObject *parent = nullptr);
    ~LocalLineSocket() override;

    // Connects to the endpoint listening at path; null when none answers
    // within timeoutMs (a socket file without a listener fails at once).
    static std::unique_ptr<LocalLineSocket> connectTo(const QString &path, int timeoutMs);
    // Fills a socket address for a file-system name (already in the file
    // system's encoding); false when the name is empty or does not fit.
    static bool fillAddress(const QByteArray &name, sockaddr_un &address);

    // False once the peer has hung up, an error occurred, a limit was passed
    // or abort() was called.
    bool isConnected() const { return m_descriptor >= 0 && !m_peerClosed; }
    bool canReadLine() const { return m_buffer.hasLine(); }
    // The next line without its end; empty when none is complete.
    QByteArray readLine();
    // Queues text and a line end and sends what the peer takes now; false
    // when the peer is gone or was dropped for not reading.
    bool writeLine(const QByteArray &text);
    // Bytes written but not yet taken by the peer.
    qsizetype pendingBytes() const { return m_outgoing.size() - m_sent; }
    // Blocks until a whole line is in, the peer hangs up or timeoutMs (< 0:
    // no limit) has passed, without running the event loop; sends what is
    // pending meanwhile.
    void waitForLine(int timeoutMs);
    void abort();

    // Drops the peer after ms without a byte from it (0: never), unless busy.
    void setIdleTimeout(int ms);
    // A busy connection waits for this side (an answer that takes long) and
    // is not idle.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // When the peer last sent something, in ms of a monotonic clock.
    qint64 lastActivity() const { return m_lastActivity; }
    // Ends the connection from this side, as a passed limit does; emits
    // disconnected.
    void drop();

signals:
    void readyRead();
    void disconnected();

private:
    // Reads what has arrived, up to a bound per call; true when anything did.
    bool readAvailable();
    // Sends what is pending without waiting; false when the peer is gone.
    bool sendPending();
    void onReadable();
    void onWritable();
    void markClosed();
    void touch();

    int m_descriptor;
    bool m_peerClosed = false;
    bool m_busy = false;
    bool m_dropped = false;
    LineBuffer m_buffer{MaxLineLength};
    QByteArray m_outgoing;
    qsizetype m_sent = 0;
    qint64 m_lastActivity = 0;
    QSocketNotifier *m_notifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer *m_idleTimer = nullptr;
};
