#pragma once
#include "TSysLog.h"
#include "TextCodec.h"

#include <QString>
#include <QStringList>

// The operations of the program's log as the tests read them back.

// The operation of one log line: the 12 bytes after the date and the time
// (12 + 13 bytes), blanks trimmed.
inline QString operationOf(const QString &line)
{
    return TextCodec::decode(TextCodec::encode(line).mid(25, 12)).trimmed();
}

inline QStringList operations(const QStringList &lines)
{
    QStringList ops;
    for (const QString &line : lines)
        ops << operationOf(line);
    return ops;
}

// The operations of a log file's lines, in order.
inline QStringList logOperations(const QString &logFile)
{
    return operations(TSysLog::ReadLines(logFile));
}
