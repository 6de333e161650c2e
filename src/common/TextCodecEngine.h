#pragma once
#include <QByteArray>
#include <QString>

// The conversions behind TextCodec, with the platform's implementation
// chosen by the build: iconv's "CP936" (TextCodecIconv.cpp) or the code page
// table of our own where no iconv is built (TextCodecCodePage936.cpp).
namespace TextCodecEngine {

inline bool isAscii(const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Converts text to code page 936; every character the code page lacks is
// replaced by '?' and counted in *lost.
QByteArray encodeCounting(const QString &text, int *lost);
// Converts code page 936 bytes to text; each invalid byte becomes U+FFFD and
// is counted in *invalid.
QString decodeCounting(const QByteArray &bytes, int *invalid);

} // namespace TextCodecEngine
