#pragma once
#include <QDate>
#include <QString>
#include <QTime>

// One entry of the operations log.
struct TLog {
    QDate date;
    QTime time;
    QString operation;
    QString object;
};
