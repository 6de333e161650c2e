#include "THttpDownload.h"

#include "ClientHttpHeaders.h"
#include "TPieceWorker.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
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

THttpDownload::THttpDownload(QObject *parent)
    : QObject(parent)
{
}

THttpDownload::~THttpDownload()
{
    Abort();
}

int THttpDownload::StallTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KELVO_UPDATE_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : DefaultStallMs;
}

bool THttpDownload::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

void THttpDownload::Abort()
{
    if (m_reply)
        m_reply->abort();
}

bool THttpDownload::Get(const QString &url, const QString &path, const Sink &sink, qint64 maxBytes)
{
    m_error.clear();
    m_tooLarge = false;
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return fail(QStringLiteral("不是有效的网址：%1").arg(url));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));

    QNetworkRequest request(address);
    request.setRawHeader("Accept", ClientHttpHeaders::Accept);
    request.setRawHeader("User-Agent", ClientHttpHeaders::UserAgent);
    // The bytes as the server keeps them, so that sizes and progress agree.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(StallTimeoutMs());

    emit Status(QStringLiteral("正在连接 %1...").arg(address.host()));
    QNetworkReply *reply = m_manager.get(request);
    m_reply = reply;
    reply->setReadBufferSize(ReadBufferBytes);

    qint64 expected = 0;
    qint64 written = 0;
    // The disk is written on a thread of its own, so that this one goes on
    // taking what the network delivers meanwhile.
    QString writeError;
    TPieceWorker writing(
        [&file, &writeError](const QByteArray &piece) {
            if (file.write(piece) == piece.size())
                return true;
            writeError = file.errorString();
            return false;
        },
        WaitingPieces);
    bool refused = false;
    auto tooLarge = [&] {
        m_tooLarge = true;
        refused = true;
        reply->abort();
    };
    auto drain = [&] {
        bool took = false;
        while (reply->bytesAvailable() > 0 && !refused) {
            const QByteArray chunk = reply->read(ReadBufferBytes);
            if (maxBytes > 0 && written + chunk.size() > maxBytes) {
                tooLarge();
                break;
            }
            if (!writing.Put(chunk)) {
                refused = true;
                reply->abort();
                break;
            }
            written += chunk.size();
            took = true;
            if (sink)
                sink(chunk);
        }
        if (took)
            emit Work(written);
    };
    QEventLoop loop;
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        expected = qMax<qint64>(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (maxBytes > 0 && expected > maxBytes) {
            tooLarge();
            return;
        }
        emit Status(QStringLiteral("已连接。"));
        emit WorkBegin(expected);
        emit Work(0);
    });
    // Qt's own progress signal is held back for a while after each one, so
    // the last bytes before a stall would never show.
    connect(reply, &QNetworkReply::readyRead, &loop, drain);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    drain();
    writing.Finish();
    m_reply = nullptr;
    reply->deleteLater();
    emit Status(QStringLiteral("已断开。"));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_tooLarge)
        return fail(QStringLiteral("服务器送来的内容超过 %1 字节，已拒绝").arg(maxBytes));
    if (!writeError.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(path, writeError));
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString());
    if (status < 200 || status > 299)
        return fail(QStringLiteral("HTTP %1").arg(status));
    if (expected > 0 && written != expected)
        return fail(QStringLiteral("传输在 %1 / %2 字节处中断").arg(written).arg(expected));
    if (!file.flush())
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}
