#pragma once
#include <QString>
#include <stdexcept>

// The one error type of the system: carries the underlying message (parser,
// file system, conversion) up to the command's error guard.
class KelvoError : public std::runtime_error {
public:
    explicit KelvoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
