#pragma once
#include <QString>

// What stopped an update, as the user is told it: a message of the updater
// (titled "Velmarin 在线更新"), or an error the program-wide error report
// shows with its text.
struct TUpdateError {
    enum class Kind { Message, Report };
    Kind kind = Kind::Message;
    QString text;

    static TUpdateError Message(const QString &text) { return {Kind::Message, text}; }
    static TUpdateError Report(const QString &text) { return {Kind::Report, text}; }
};
