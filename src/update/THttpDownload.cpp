#include "THttpDownload.h"
#include "PlatformFiles.h"

#include "ClientHttpHeaders.h"
#include "TPieceWorker.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int DefaultStallMs = 30000;
// The body is taken from the reply a megabyte at a time: at a loopback's
// speed, pieces of 256 kB made the transfer of a large archive a tenth slower
// on a quiet machine and up to a third slower on a busy one (every piece is
// one more turn of the event loop and one more hand-off to the threads that
// write and check it). It costs some peak memory: about 48 MB instead of 42
// for a 50 MB archive at full speed.
constexpr qint64 ReadBufferBytes = 1 << 20;
// Pieces waiting for the disk: the bytes held stay what eight pieces of
// 256 kB were (more pieces of a megabyte measured no faster, and a busy
// machine then took the peak memory close to 60 MB).
constexpr size_t WaitingPieces = 2;

} // namespace

struct THttpDownload::Transfer {
    Transfer(const QString &path, const Sink &sink, qint64 maxBytes)
        : file(path)
        , sink(sink)
        , maxBytes(maxBytes)
    {
    }
    QFile file;
    Sink sink;
    qint64 maxBytes;
    QNetworkReply *reply = nullptr;
    qint64 expected = 0;
    qint64 written = 0;
    bool refused = false;
    QString writeError;
    // The disk is written on a thread of its own, so that this one goes on
    // taking what the network delivers meanwhile.
    std::unique_ptr<TPieceWorker> writing;
};

THttpDownload::THttpDownload(QObject *parent)
    : QObject(parent)
{
}

THttpDownload::~THttpDownload()
{
    if (m_transfer && m_transfer->reply) {
        m_transfer->reply->disconnect(this);
        m_transfer->reply->abort();
        m_transfer->reply->deleteLater();
    }
}

int THttpDownload::StallTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KELVO_UPDATE_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : DefaultStallMs;
}

void THttpDownload::failLater(const QString &reason)
{
    m_error = reason;
    QTimer::singleShot(0, this, [this] { emit Finished(false); });
}

void THttpDownload::Abort()
{
    if (m_transfer && m_transfer->reply)
        m_transfer->reply->abort();
}

void THttpDownload::Start(const QString &url, const QString &path, const Sink &sink, qint64 maxBytes)
{
    m_error.clear();
    m_tooLarge = false;
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(QStringLiteral("不是有效的网址：%1").arg(url));
        return;
    }
    auto transfer = std::make_unique<Transfer>(path, sink, maxBytes);
    if (!transfer->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failLater(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), transfer->file.errorString()));
        return;
    }
    Transfer *t = transfer.get();
    t->writing = std::make_unique<TPieceWorker>(
        [t](const QByteArray &piece) {
            if (t->file.write(piece) == piece.size())
                return true;
            t->writeError = t->file.errorString();
            return false;
        },
        WaitingPieces);

    QNetworkRequest request(address);
    request.setRawHeader("Accept", ClientHttpHeaders::Accept);
    request.setRawHeader("User-Agent", ClientHttpHeaders::UserAgent);
    // The bytes as the server keeps them, so that sizes and progress agree.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(StallTimeoutMs());

    emit Status(QStringLiteral("正在连接 %1...").arg(address.host()));
    m_transfer = std::move(transfer);
    QNetworkReply *reply = m_manager.get(request);
    t->reply = reply;
    reply->setReadBufferSize(ReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &THttpDownload::metaData);
    // Qt's own progress signal is held back for a while after each one, so
    // the last bytes before a stall would never show.
    connect(reply, &QNetworkReply::readyRead, this, &THttpDownload::drain);
    // Queued: a refusal aborts the reply from within the handlers above.
    connect(reply, &QNetworkReply::finished, this, &THttpDownload::ended, Qt::QueuedConnection);
}

void THttpDownload::refuse(bool tooLarge)
{
    m_tooLarge = m_tooLarge || tooLarge;
    m_transfer->refused = true;
    m_transfer->reply->abort();
}

void THttpDownload::metaData()
{
    Transfer *t = m_transfer.get();
    if (!t || t->refused)
        return;
    t->expected = qMax<qint64>(0, t->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    if (t->maxBytes > 0 && t->expected > t->maxBytes) {
        refuse(true);
        return;
    }
    emit Status(QStringLiteral("已连接。"));
    emit WorkBegin(t->expected);
    emit Work(0);
}

void THttpDownload::drain()
{
    Transfer *t = m_transfer.get();
    if (!t)
        return;
    bool took = false;
    while (!t->refused && t->reply->bytesAvailable() > 0) {
        const QByteArray chunk = t->reply->read(ReadBufferBytes);
        if (t->maxBytes > 0 && t->written + chunk.size() > t->maxBytes) {
            refuse(true);
            break;
        }
        if (!t->writing->Put(chunk)) {
            refuse(false);
            break;
        }
        t->written += chunk.size();
        took = true;
        if (t->sink)
            t->sink(chunk);
    }
    if (took)
        emit Work(t->written);
}

void THttpDownload::ended()
{
    if (!m_transfer)
        return;
    drain();
    const std::unique_ptr<Transfer> t = std::move(m_transfer);
    t->writing->Finish();
    QNetworkReply *reply = t->reply;
    reply->disconnect(this);
    reply->deleteLater();
    emit Status(QStringLiteral("已断开。"));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString path = t->file.fileName();
    if (m_tooLarge)
        m_error = QStringLiteral("服务器送来的内容超过 %1 字节，已拒绝").arg(t->maxBytes);
    else if (!t->writeError.isEmpty())
        m_error = QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), t->writeError);
    else if (reply->error() != QNetworkReply::NoError)
        m_error = reply->errorString();
    else if (status < 200 || status > 299)
        m_error = QStringLiteral("HTTP %1").arg(status);
    else if (t->expected > 0 && t->written != t->expected)
        m_error = QStringLiteral("传输在 %1 / %2 字节处中断").arg(t->written).arg(t->expected);
    else if (!t->file.flush())
        m_error = QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), t->file.errorString());
    emit Finished(m_error.isEmpty());
}
