#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
struct sockaddr_un;

// One end of a connected local (Unix-domain) stream socket that speaks in
// lines. Written on the system's sockets so that window identity costs no
// network library at start-up.
//
// With an event loop running, readyRead and disconnected arrive through it;
// without one, waitForLine blocks on the socket itself.
class LocalLineSocket : public QObject {
    Q_OBJECT
public:
    // Takes over a connected socket descriptor.
    explicit LocalLineSocket(int descriptor, QObject *parent = nullptr);
    ~LocalLineSocket() override;

    // Connects to the endpoint listening at path; null when none answers
    // within timeoutMs (a socket file without a listener fails at once).
    static std::unique_ptr<LocalLineSocket> connectTo(const QString &path, int timeoutMs);
    // Fills a socket address for a file-system name (already in the file
    // system's encoding); false when the name is empty or does not fit.
    static bool fillAddress(const QByteArray &name, sockaddr_un &address);

    // False once the peer has hung up, an error occurred or abort() was called.
    bool isConnected() const { return m_descriptor >= 0 && !m_peerClosed; }
    bool canReadLine() const { return m_buffer.contains('\n'); }
    // The next line without its end; empty when none is complete.
    QByteArray readLine();
    // Sends text and a line end at once; false when the peer is gone.
    bool writeLine(const QByteArray &text);
    // Blocks until a whole line is in, the peer hangs up or timeoutMs (< 0:
    // no limit) has passed, without running the event loop.
    void waitForLine(int timeoutMs);
    void abort();

signals:
    void readyRead();
    void disconnected();

private:
    // Reads what has arrived; true when anything did.
    bool readAvailable();
    void onReadable();
    void markClosed();

    int m_descriptor;
    bool m_peerClosed = false;
    QByteArray m_buffer;
    QSocketNotifier *m_notifier = nullptr;
};
