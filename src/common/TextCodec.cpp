/*
 * Conversions go through the engine's counting functions: decode() and encode() drop the count,
 * while canStore() and isValid() convert in full only to see whether it stayed zero.
 */
#include "TextCodec.h"
#include "TextCodecEngine.h"

using TextCodecEngine::decodeCounting;
using TextCodecEngine::encodeCounting;
using TextCodecEngine::isAscii;

QString TextCodec::decode(const QByteArray &bytes)
{
    int invalid = 0;
    return decodeCounting(bytes, &invalid);
}

QByteArray TextCodec::encode(const QString &text)
{
    int lost = 0;
    return encodeCounting(text, &lost);
}

int TextCodec::byteLength(const QString &text)
{
    if (isAscii(text))
        return int(text.size());
    // A character the code page lacks is measured as its one-byte '?'.
    int lost = 0;
    return int(encodeCounting(text, &lost).size());
}

bool TextCodec::canStore(const QString &text)
{
    int lost = 0;
    encodeCounting(text, &lost);
    return lost == 0;
}

bool TextCodec::isValid(const QByteArray &bytes)
{
    int invalid = 0;
    decodeCounting(bytes, &invalid);
    return invalid == 0;
}
