#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A server on 127.0.0.1 that answers every request with bytes of its
// script, exactly as given: a broken answer, one that trickles, or a body
// without end. Records each request's raw request line and headers. Runs on
// the test's event loop, which the client spins while it waits.
class RawHttpServer : public QObject {
    Q_OBJECT
public:
    struct Script {
        QList<QByteArray> pieces;   // sent one after the other
        int pauseMs = 0;            // between two pieces
        QByteArray endless;         // then this, again and again, while the client reads
        bool close = true;          // close after the last piece
    };

    explicit RawHttpServer(const Script &script);
    QByteArray base() const;        // "http://127.0.0.1:<port>"
    const QList<QByteArray> &requestLines() const { return m_lines; }
    const QList<QByteArray> &heads() const { return m_heads; }
    // What was written to clients in all.
    qint64 bytesSent() const { return m_sent; }
    // All pieces were sent (the endless part aside).
    bool scriptDone() const { return m_done; }

private:
    void Accept();
    void Read(QTcpSocket *socket);
    void SendPiece(QTcpSocket *socket, int index);
    void SendEndless(QTcpSocket *socket);

    Script m_script;
    QTcpServer m_server;
    QList<QByteArray> m_lines;
    QList<QByteArray> m_heads;
    qint64 m_sent = 0;
    bool m_done = false;
};
