#pragma once
#include <QByteArray>

// One GET as it goes on the wire: where to connect, the request target
// exactly as it is sent, and the bounds of its answer.
struct THttpRequest {
    bool secure = false;          // https
    QByteArray host;              // for the connection (ASCII, IPv6 without brackets)
    quint16 port = 80;
    QByteArray hostHeader;        // the Host header's value
    QByteArray target;            // path and query, byte for byte
    int deadlineMs = 60000;       // for the whole exchange, connection to last byte
    qint64 maxAnswerBytes = 1 << 20;  // the answer's body
};
