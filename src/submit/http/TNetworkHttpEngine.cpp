/*
 * Runs one blocking GET over a plain or TLS socket. Get sets up the socket, a deadline timer and a
 * local event loop, then waits in that loop while the socket's signals feed arriving bytes to a
 * reader. A whole or failed answer, a status outside 200-299, a socket error, the deadline, the
 * server's close or a cancel ends the wait, and Get turns the state left behind into one result.
 * m_loop is set only while Get needs it, which is how Read and Cancel know whether there is a loop
 * to quit.
 */
#include "TNetworkHttpEngine.h"

#include "ClientHttpHeaders.h"
#include "THttpAnswerReader.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// What is read from the socket at a time, and what it may hold unread.
constexpr qint64 ReadPiece = 64 * 1024;
constexpr qint64 SocketBuffer = 256 * 1024;

QByteArray requestBytes(const THttpRequest &request)
{
    QByteArray bytes = "GET " + request.target + " HTTP/1.1\r\n";
    bytes += "Host: " + request.hostHeader + "\r\n";
    bytes += QByteArray("Accept: ") + ClientHttpHeaders::Accept + "\r\n";
    bytes += QByteArray("User-Agent: ") + ClientHttpHeaders::UserAgent + "\r\n";
    // With the connection closed after the answer, a body that has neither a length nor chunks
    // still gets an end: the disconnected handler reports it through End().
    bytes += "Connection: close\r\n\r\n";
    return bytes;
}

} // namespace

void TNetworkHttpEngine::Read(QTcpSocket *socket, THttpAnswerReader *reader)
{
    // One signal may stand for several pieces: with 150 KB waiting, the reads take 64, 64 and 22
    // KB.
    while (reader->state() == THttpAnswerReader::State::Reading && socket->bytesAvailable() > 0) {
        const QByteArray piece = socket->read(ReadPiece);
        if (piece.isEmpty())
            break;
        reader->Feed(piece);
        // A refusal needs no body.
        if (reader->HasHead() && (reader->Status() < 200 || reader->Status() > 299))
            break;
    }
    // A refusal can leave the reader still Reading, so the reader's state alone would not end the
    // wait.
    const bool refused = reader->HasHead() && (reader->Status() < 200 || reader->Status() > 299);
    if ((reader->state() != THttpAnswerReader::State::Reading || refused) && m_loop)
        m_loop->quit();
}

THttpResult TNetworkHttpEngine::Get(const THttpRequest &request)
{
    THttpResult result;
    std::unique_ptr<QTcpSocket> socket;
    if (request.secure)
        socket = std::make_unique<QSslSocket>();
    else
        socket = std::make_unique<QTcpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setReadBufferSize(SocketBuffer);
    THttpAnswerReader reader(request.maxAnswerBytes);

    QEventLoop loop;
    m_loop = &loop;
    m_cancelled = false;
    bool timedOut = false;
    QString socketError;
    // One deadline for the whole exchange: bytes that trickle in do not
    // move it.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    const QByteArray bytes = requestBytes(request);
    auto send = [&] { socket->write(bytes); };
    // Over TLS the request waits for the finished handshake; on a plain socket the connection is
    // enough.
    if (request.secure)
        QObject::connect(static_cast<QSslSocket *>(socket.get()), &QSslSocket::encrypted, &loop, send);
    else
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] { Read(socket.get(), &reader); });
    // Bytes may still be buffered when the close is reported. They are read before End(), or a
    // body that runs until the close would lose its tail.
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
        Read(socket.get(), &reader);
        reader.End();
        loop.quit();
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The server's close ends the answer; the rest ends the exchange.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        socketError = socket->errorString();
        loop.quit();
    });

    // Started before connecting, so the time for the name lookup and the handshake counts too.
    deadline.start(request.deadlineMs);
    if (request.secure)
        static_cast<QSslSocket *>(socket.get())->connectToHostEncrypted(QString::fromLatin1(request.host), request.port);
    else
        socket->connectToHost(QString::fromLatin1(request.host), request.port);
    // The loop also ends when the program quits under it: then the request
    // counts as cancelled, whatever part of the answer is in.
    if (socketError.isEmpty())
        loop.exec();
    deadline.stop();
    m_loop = nullptr;
    // Cuts the signal connections before abort(), which could otherwise emit disconnected and run
    // the handler above on a reader that is about to be judged.
    socket->disconnect();
    socket->abort();

    const bool refused = reader.HasHead() && (reader.Status() < 200 || reader.Status() > 299);
    result.status = reader.HasHead() ? reader.Status() : 0;
    const bool ended = timedOut || !socketError.isEmpty() || refused
        || reader.state() != THttpAnswerReader::State::Reading;
    if (!ended)
        m_cancelled = true;
    result.cancelled = m_cancelled;
    result.timedOut = timedOut && !m_cancelled;
    // The order of the cases matters: a cancel wins over everything, and a refusal over a whole
    // answer, so a 404 with a complete body still leaves ok unset.
    if (m_cancelled) {
        result.error = QStringLiteral("请求已取消");
    } else if (refused) {
        result.error = QStringLiteral("服务器应答 HTTP %1 %2").arg(reader.Status()).arg(QString::fromLatin1(reader.Reason()));
    } else if (reader.state() == THttpAnswerReader::State::Failed) {
        result.error = reader.Error();
    } else if (reader.state() == THttpAnswerReader::State::Done) {
        result.ok = true;
        result.body = reader.Body();
    } else if (timedOut) {
        result.error = QStringLiteral("服务器在 %1 秒内没有给出完整的应答").arg(request.deadlineMs / 1000.0);
    } else {
        result.error = socketError;
    }
    return result;
}

// Does nothing when no request is waiting. Get clears m_cancelled at its start, so a cancel does
// not carry over to the next request.
void TNetworkHttpEngine::Cancel()
{
    if (!m_loop)
        return;
    m_cancelled = true;
    m_loop->quit();
}
