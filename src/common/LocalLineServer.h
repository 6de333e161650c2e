#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class LocalLineSocket;
class QSocketNotifier;

// Listens on a local (Unix-domain) socket that only this user may reach and
// hands over each connection as a LocalLineSocket. Needs an event loop.
//
// The connections are bounded: past the limit the one idle longest makes
// room for the newcomer (one that waits for an answer of ours is kept), and
// with an idle time-out set each is dropped after so long without a byte.
class LocalLineServer : public QObject {
    Q_OBJECT
public:
    explicit LocalLineServer(QObject *parent = nullptr);
    ~LocalLineServer() override;

    // Listens at path, which must be free (see LocalLineSocket::connectTo
    // for finding out whether a live endpoint holds it).
    bool listen(const QString &path);
    // Stops listening and removes the socket file, unless another endpoint
    // has taken the path since.
    void close();
    bool isListening() const { return m_descriptor >= 0; }
    QString errorString() const { return m_error; }

    // Applies to connections accepted from then on; 0 idle: never dropped.
    void setLimits(int maxConnections, int idleTimeoutMs);
    // Connections accepted and not yet gone.
    int connectionCount() const;

signals:
    // The connection is a child of the server; take it over to keep it
    // beyond the server's life.
    void newConnection(LocalLineSocket *connection);

private:
    bool bindPrivately(int descriptor, const QString &path);
    void acceptPending();
    bool makeRoom();
    void pauseAccepting();
    bool fail(const QString &what);

    int m_descriptor = -1;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
    int m_maxConnections = 64;
    int m_idleTimeoutMs = 0;
    QList<QPointer<LocalLineSocket>> m_connections;
};
