#pragma once
#include "THttpEngine.h"

#include <QPointer>

class QEventLoop;
class QTcpSocket;
class THttpAnswerReader;

// The HTTP exchange on a socket of Qt Network: the request line carries the
// target byte for byte (a URL layer would rewrite its escapes), no proxy,
// no redirects followed, no cookies, no cache. The answer is read as it
// comes and judged by THttpAnswerReader.
class TNetworkHttpEngine : public THttpEngine {
public:
    THttpResult Get(const THttpRequest &request) override;
    void Cancel() override;

private:
    void Read(QTcpSocket *socket, THttpAnswerReader *reader);

    QPointer<QEventLoop> m_loop;
    bool m_cancelled = false;
};
