#pragma once
#include "THttpEngine.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

// The HTTP exchange through Qt Network: no proxy, no redirects followed, no
// cookies kept, never an answer from a cache.
class TNetworkHttpEngine : public THttpEngine {
public:
    TNetworkHttpEngine();

    THttpResult Get(const QUrl &url, int timeoutMs) override;
    void Cancel() override;

private:
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_timedOut = false;
};
