/*
 * Carries out one blocking HTTP GET at a time: Get starts the request, runs a local event loop
 * until the reply finishes, and turns the outcome into a THttpResult. While that loop runs, Cancel
 * or the inactivity timer can abort the reply, which ends the loop through its finished signal.
 * Two flags, cleared at the start of Get, record which of them did it.
 */
#include "TNetworkHttpEngine.h"

#include "ClientHttpHeaders.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

TNetworkHttpEngine::TNetworkHttpEngine()
{
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

THttpResult TNetworkHttpEngine::Get(const QUrl &url, int timeoutMs)
{
    THttpResult result;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", ClientHttpHeaders::Accept);
    request.setRawHeader("User-Agent", ClientHttpHeaders::UserAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    m_cancelled = false;
    m_timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply *reply = m_manager.get(request);
    m_reply = reply;
    // Any sign of life from the server starts the wait afresh.
    auto restart = [&timer, timeoutMs] { timer.start(timeoutMs); };
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &timer, restart);
    QObject::connect(&timer, &QTimer::timeout, reply, [this, reply] {
        m_timedOut = true;
        reply->abort();
    });
    restart();
    // A reply that has already finished does not emit finished again, and the loop would never
    // end.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    m_reply = nullptr;

    // Without a response header the attribute is empty and toInt gives 0, which the error branch
    // below takes to mean that no HTTP answer came.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen())
        result.body = reply->readAll();
    result.cancelled = m_cancelled;
    result.timedOut = m_timedOut;
    // abort() sets an error on the reply as well, so both flags are tested before reply->error().
    if (m_timedOut) {
        result.error = QStringLiteral("服务器在 %1 秒内没有应答").arg(timeoutMs / 1000);
    } else if (m_cancelled) {
        result.error = QStringLiteral("请求已取消");
    } else if (reply->error() != QNetworkReply::NoError && result.status == 0) {
        result.error = reply->errorString();
    } else if (result.status < 200 || result.status > 299) {
        result.error = QStringLiteral("服务器应答 HTTP %1 %2")
                           .arg(result.status)
                           .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    } else {
        result.ok = true;
    }
    reply->deleteLater();
    return result;
}

void TNetworkHttpEngine::Cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}
