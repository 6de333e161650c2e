#pragma once
#include <QString>
#include <optional>

// Base64 as MIME writes it (RFC 2045, standard alphabet, "=" padding, line
// breaks allowed); the decoded bytes are code page 936 text.
class TMimeDecoder {
public:
    // The decoded text; nothing when encoded is not valid Base64.
    std::optional<QString> DecodeString(const QString &encoded) const;
};
