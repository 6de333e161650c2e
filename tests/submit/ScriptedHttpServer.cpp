/*
 * Accepts local connections, splits the incoming bytes into requests, records each and replies
 * from a per-path table or from a queue. The work hangs on signals: Accept connects each new
 * socket to Read, and Read keeps unfinished input per socket until a request's head is complete.
 * Nothing is served unless an event loop runs in the server's thread.
 */
#include "ScriptedHttpServer.h"

#include <QTcpSocket>

QByteArray ScriptedHttpServer::Request::header(const QByteArray &name) const
{
    // The first match wins, and a missing header gives an empty value, just like a header sent
    // empty.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ScriptedHttpServer::ScriptedHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::Accept);
}

QByteArray ScriptedHttpServer::base() const
{
    return "http://127.0.0.1:" + QByteArray::number(port());
}

void ScriptedHttpServer::serve(const QByteArray &path, const QByteArray &body, const QByteArray &contentType)
{
    m_fixed.insert(path, Answer{200, body, contentType, false});
}

QList<QByteArray> ScriptedHttpServer::targets() const
{
    QList<QByteArray> list;
    for (const Request &request : m_requests)
        list << request.target;
    return list;
}

void ScriptedHttpServer::Accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::Read(QTcpSocket *socket)
{
    // TCP may deliver a head in pieces, or several at once; the buffer holds the rest until the
    // blank line arrives.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        m_requests.append(request);

        const QByteArray path = request.target.left(request.target.indexOf('?') < 0
                                                        ? request.target.size()
                                                        : request.target.indexOf('?'));
        Answer answer;
        // A fixed answer leaves the queue untouched, so queued answers wait for requests to other
        // paths.
        if (m_fixed.contains(path))
            answer = m_fixed.value(path);
        else if (!m_answers.isEmpty())
            answer = m_answers.takeFirst();
        // The request is already recorded; the connection stays open, so the client waits until it
        // gives up.
        if (answer.silent)
            continue;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        response += "Content-Type: " + answer.contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += answer.body;
        socket->write(response);
        // Qt sends the pending bytes before it closes the connection.
        socket->disconnectFromHost();
    }
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close, after which serverPort returns 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
