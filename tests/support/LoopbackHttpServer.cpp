/*
 * Answers HTTP requests from the files of one folder and notes each parsed request. Each
 * connection gathers bytes until the header's blank line, then serve opens the file, writes the
 * response head and hands a shared Transfer to pump. From there bytesWritten signals and, under a
 * rate limit, short timers call pump again until the file or its limit is used up. Everything runs
 * through Qt signals, so the thread needs a running event loop.
 */
#include "LoopbackHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// Serves both as the largest single read and as the mark of unsent bytes above which pump waits,
// which keeps large files out of memory.
constexpr qint64 ChunkBytes = 256 * 1024;

// The name must be given in lower case, since only the header's side is lowered. The first match
// wins, and a missing header gives an empty array.
QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// One file going out, a chunk whenever the socket has room.
struct Transfer {
    std::unique_ptr<QFile> file;
    qint64 limit = -1;        // stop after this many body bytes
    bool closeAtLimit = false;
    qint64 sent = 0;
    qint64 rate = 0;
    QElapsedTimer clock;
};

// Writes as much as the socket's buffer, the limit and the rate allow, then returns; it never
// blocks. The guarded pointer and the state check make a late call after the connection has ended
// do nothing.
void pump(const QPointer<QTcpSocket> &socket, const std::shared_ptr<Transfer> &transfer)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    while (socket->bytesToWrite() < ChunkBytes) {
        qint64 want = ChunkBytes;
        // Once the limit is reached want becomes 0, which leads to the empty chunk below.
        if (transfer->limit >= 0)
            want = qMin(want, transfer->limit - transfer->sent);
        if (transfer->rate > 0) {
            // The budget counts from the start of the transfer: at 100000 bytes per second after
            // 50 ms, 5000 bytes may have gone out, so with 4000 sent another 1000 are allowed.
            const qint64 allowed = transfer->clock.elapsed() * transfer->rate / 1000 - transfer->sent;
            if (allowed <= 0) {
                // The socket is the timer's context, so the call is dropped if the socket is
                // deleted first.
                QTimer::singleShot(5, socket, [socket, transfer] { pump(socket, transfer); });
                return;
            }
            want = qMin(want, allowed);
        }
        const QByteArray chunk = want > 0 ? transfer->file->read(want) : QByteArray();
        if (chunk.isEmpty()) {
            // An empty chunk also comes at the end of the file, so a stall limit beyond the file's
            // size still leaves the connection open.
            if (transfer->limit >= 0 && !transfer->closeAtLimit)
                return; // stalled: the connection stays open and silent
            // Closes only after the bytes still buffered have been written.
            socket->disconnectFromHost();
            return;
        }
        transfer->sent += chunk.size();
        socket->write(chunk);
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
}

// With port 0 the system picks a free port, which port() and baseUrl() then report.
bool LoopbackHttpServer::start(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QStringList LoopbackHttpServer::requestedPaths() const
{
    QStringList paths;
    for (const Request &request : m_requests)
        paths << request.path;
    return paths;
}

// Several connections may be waiting behind one signal, so the queue is emptied. The head buffer
// is shared with the lambda and lives as long as its connection.
void LoopbackHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            // The head ends in the blank line once it has been served, so later bytes cannot start
            // a second response.
            if (head->endsWith("\r\n\r\n"))
                return;
            *head += socket->readAll();
            const int end = head->indexOf("\r\n\r\n");
            if (end >= 0) {
                // Cuts off whatever followed the blank line, which also makes the check above hold
                // from now on.
                head->truncate(end + 4);
                serve(socket, *head);
            }
        });
    }
}

void LoopbackHttpServer::serve(QTcpSocket *socket, const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    // value() yields an empty array for a missing part, so a malformed request line ends in the
    // 404 below. Trimming removes the carriage return left by the split.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.path = QUrl::fromPercentEncoding(requestLine.value(1));
    request.accept = headerValue(lines, "accept");
    request.userAgent = headerValue(lines, "user-agent");
    // Recorded before the file is looked up, so requests answered with 404 are listed too.
    m_requests << request;

    auto transfer = std::make_shared<Transfer>();
    // Drops the leading slash: /a/b.bin becomes a/b.bin below the folder.
    const QString relative = request.path.mid(1);
    transfer->file = std::make_unique<QFile>(QDir(m_folder).filePath(relative));
    if (requestLine.value(0) != "GET" || relative.contains(QLatin1String(".."))
        || !transfer->file->open(QIODevice::ReadOnly)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        socket->disconnectFromHost();
        return;
    }
    // The keys are decoded paths with their leading slash. When a path is in both tables, the
    // truncation replaces the stall.
    if (m_stall.contains(request.path))
        transfer->limit = m_stall.value(request.path);
    if (m_truncate.contains(request.path)) {
        transfer->limit = m_truncate.value(request.path);
        transfer->closeAtLimit = true;
    }
    transfer->rate = m_rate;
    transfer->clock.start();
    // Announces the file's full size even when a limit applies, so the client can tell that a body
    // is incomplete.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                  + QByteArray::number(transfer->file->size()) + "\r\nConnection: close\r\n\r\n");
    const QPointer<QTcpSocket> guarded(socket);
    connect(socket, &QTcpSocket::bytesWritten, socket, [guarded, transfer] { pump(guarded, transfer); });
    // Starts the flow; later rounds come from bytesWritten or the rate timer.
    pump(guarded, transfer);
}
