/*
 * Passes both conversions on to CodePage936, short-cutting only ASCII text when encoding.
 */
#include "TextCodecEngine.h"

#include "CodePage936.h"

namespace TextCodecEngine {

QByteArray encodeCounting(const QString &text, int *lost)
{
    if (isAscii(text)) {
        *lost = 0;
        // Latin-1 and code page 936 agree below 0x80.
        return text.toLatin1();
    }
    return CodePage936::encode(text, lost);
}

QString decodeCounting(const QByteArray &bytes, int *invalid)
{
    return CodePage936::decode(bytes, invalid);
}

} // namespace TextCodecEngine
