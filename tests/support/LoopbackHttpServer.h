#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: GET of the
// files in one folder, streamed as the socket drains, one request per
// connection. Chosen paths can misbehave: stop sending after some bytes and
// keep the connection open (a stalled server), or close it early (a
// truncated transfer). Missing files answer 404.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(const QString &folder, QObject *parent = nullptr);

    bool start(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;

    void stallAfter(const QString &path, qint64 bytes) { m_stall.insert(path, bytes); }
    void truncateAfter(const QString &path, qint64 bytes) { m_truncate.insert(path, bytes); }
    // Bytes per second for every transfer; 0 (the default) for no limit.
    void setRate(qint64 bytesPerSecond) { m_rate = bytesPerSecond; }

    struct Request {
        QString path;
        QByteArray accept;
        QByteArray userAgent;
    };
    const QList<Request> &requests() const { return m_requests; }
    QStringList requestedPaths() const;
    void clearRequests() { m_requests.clear(); }

private:
    void accept();
    void serve(QTcpSocket *socket, const QByteArray &head);

    QTcpServer m_server;
    QString m_folder;
    QHash<QString, qint64> m_stall;
    QHash<QString, qint64> m_truncate;
    qint64 m_rate = 0;
    QList<Request> m_requests;
};
