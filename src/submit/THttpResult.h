#pragma once
#include <QByteArray>
#include <QString>

// What one HTTP GET gave.
struct THttpResult {
    bool ok = false;          // a 2xx answer arrived whole
    int status = 0;           // the HTTP status, 0 when none arrived
    QByteArray body;
    QString error;            // why it failed, for the user
    bool cancelled = false;
    bool timedOut = false;
};
