/*
 * Turns wrapped Base64 text into a string: it drops line breaks, checks and decodes the rest
 * strictly, then hands the bytes to TextCodec.
 */
#include "TMimeDecoder.h"
#include "TextCodec.h"
#include <QByteArray>

std::optional<QString> TMimeDecoder::DecodeString(const QString &encoded) const
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (const QChar c : encoded) {
        // MIME bodies are wrapped into lines; the breaks carry nothing.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        // Checked before the narrowing to char, which would otherwise turn U+0141 into "A".
        if (c.unicode() > 0x7f)
            return std::nullopt;
        bytes.append(char(c.unicode()));
    }
    // Counted without line breaks: "QUI=" passes, "QUI" does not.
    if (bytes.size() % 4 != 0)
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return TextCodec::decode(result.decoded);
}
