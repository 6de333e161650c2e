/*
 * Plays a script of raw bytes to each client that connects and records what the client asked.
 * Accept wires up a socket, Read gathers bytes until the headers are complete, SendPiece then
 * steps through the pieces by timer, and the end of the script either closes the connection or
 * passes to SendEndless. The progress of one connection lives in properties of its socket, while
 * the byte count, the done flag and the recorded requests are shared by all connections.
 */
#include "RawHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// More than any answer the client may take: an endless body stops here if
// the client never gives up, so that a failing test ends.
constexpr qint64 EndlessLimit = 256LL << 20;
}

RawHttpServer::RawHttpServer(const Script &script)
    : m_script(script)
{
    // Port 0 lets the system pick a free port, which base() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &RawHttpServer::Accept);
}

QByteArray RawHttpServer::base() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort());
}

void RawHttpServer::Accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty("head", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RawHttpServer::Read(QTcpSocket *socket)
{
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    // Bytes after the headers, such as a body, are still collected but must not start the script a
    // second time.
    if (socket->property("answering").toBool())
        return;
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("answering", true);
    m_heads << head.left(end);
    m_lines << head.left(head.indexOf("\r\n"));
    SendPiece(socket, 0);
}

void RawHttpServer::SendPiece(QTcpSocket *socket, int index)
{
    if (index < m_script.pieces.size()) {
        m_sent += socket->write(m_script.pieces.at(index));
        // The socket deletes itself on disconnect, possibly during the pause, so the timer may not
        // hold a plain pointer.
        const QPointer<QTcpSocket> alive(socket);
        // With two pieces and a pause of 50, the wait is 50 ms after piece 0 and none after piece
        // 1; index 2 then ends the script.
        QTimer::singleShot(index + 1 < m_script.pieces.size() ? m_script.pauseMs : 0, this, [this, alive, index] {
            if (alive && alive->state() == QAbstractSocket::ConnectedState)
                SendPiece(alive, index + 1);
        });
        return;
    }
    m_done = true;
    if (!m_script.endless.isEmpty()) {
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { SendEndless(socket); });
        SendEndless(socket);
        return;
    }
    if (m_script.close)
        socket->disconnectFromHost();
}

// Keeps a little in the send buffer, so that what was sent is what the
// client took.
void RawHttpServer::SendEndless(QTcpSocket *socket)
{
    // With a block of 1000 bytes, filling stops once 4000 are waiting, and bytesWritten calls
    // again as they drain.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * m_script.endless.size()
           && m_sent < EndlessLimit)
        m_sent += socket->write(m_script.endless);
    if (m_sent >= EndlessLimit && socket->bytesToWrite() == 0)
        socket->disconnectFromHost();
}
