#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>



// One plain HTTP GET at a time, waited for in a local event loop so that the
// window that asked goes on painting and can offer to cancel. No proxy, no
// authentication, no redirects followed; only a 2xx answer counts as one.
class THttpGet : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 60000;

    struct Result {
        bool ok = false;          // a 2xx answer arrived whole
        int status = 0;           // the HTTP status, 0 when none arrived
        QByteArray body;
        QString error;            // why it failed, for the user
        bool cancelled = false;
        bool timedOut = false;
    };

    explicit THttpGet(QObject *parent = nullptr);

    // A request that has had no answer for this long gives up.
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int Timeout() const { return m_timeoutMs; }

    // Sends the URL exactly as encoded and returns when the answer is in, the
    // request failed, timed out or was cancelled.
    Result Get(const QByteArray &url);
    // Ends the running request as cancelled; nothing when none runs.
    void Cancel();
    bool IsRunning() const { return m_reply != nullptr; }

signals:
    // Around every request, for the window's "under way" state.
    void Started();
    void Finished();

private:
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_cancelled = false;
    bool m_timedOut = false;
};
