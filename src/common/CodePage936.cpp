/*
 * Converts between QString and the bytes of code page 936 on Windows. Both directions first try
 * the whole input in one strict call and go through it a character at a time when that call
 * refuses it, so that a loss can be counted and stays with the characters concerned. The two
 * strict helpers serve both stages: a first system call gives the size, a second fills the buffer,
 * and they answer false rather than substitute.
 */
#include "CodePage936.h"

#ifdef Q_OS_WIN

#include <windows.h>

namespace {

constexpr UINT CodePage = 936;

// The whole text in one call; false when some character has no bytes.
bool encodeExactly(const wchar_t *text, int units, QByteArray *out)
{
    // The system's converters report a length of 0 as an error, so empty text is answered here.
    if (units == 0) {
        out->clear();
        return true;
    }
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a missing character could turn into a merely similar one and go
    // uncounted; with it, usedDefault tells of the miss.
    const int size = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, text, units, nullptr, 0, nullptr,
                                         &usedDefault);
    if (size <= 0 || usedDefault)
        return false;
    out->resize(size);
    usedDefault = FALSE;
    const int written = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, text, units, out->data(), size,
                                            nullptr, &usedDefault);
    return written == size && !usedDefault;
}

// The bytes in one call; false when some sequence is not valid.
bool decodeExactly(const char *bytes, int size, QString *out)
{
    if (size == 0) {
        out->clear();
        return true;
    }
    const int units = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (units <= 0)
        return false;
    out->resize(units);
    return MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes, size,
                               reinterpret_cast<wchar_t *>(out->data()), units)
        == units;
}

bool isLeadByte(uchar byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

QByteArray CodePage936::encode(const QString &text, int *lost)
{
    *lost = 0;
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    QByteArray out;
    if (encodeExactly(units, int(text.size()), &out))
        return out;
    // Some character is missing: one character (a surrogate pair counts as one) at a time.
    out.clear();
    out.reserve(text.size() * 2);
    QByteArray one;
    for (qsizetype i = 0; i < text.size();) {
        // A pair must be passed on whole, as its halves mean nothing alone; it moves i by 2 but
        // adds 1 to *lost.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
            ? 2 : 1;
        if (encodeExactly(units + i, length, &one)) {
            out.append(one);
        } else {
            out.append('?');
            ++*lost;
        }
        i += length;
    }
    return out;
}

QString CodePage936::decode(const QByteArray &bytes, int *invalid)
{
    *invalid = 0;
    QString out;
    if (decodeExactly(bytes.constData(), int(bytes.size()), &out))
        return out;
    // Some sequence is not valid: a character at a time, skipping one byte
    // where none starts.
    out.clear();
    out.reserve(bytes.size());
    QString one;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar byte = uchar(bytes.at(i));
        if (byte < 0x80) {
            out.append(QChar(byte));
            ++i;
            continue;
        }
        // Both bytes are used up only when they decode together. In 0x81 0x20 the second cannot
        // follow the first, so 0x81 becomes U+FFFD, i moves by 1 and the space is read next as
        // itself.
        if (isLeadByte(byte) && i + 1 < bytes.size() && decodeExactly(bytes.constData() + i, 2, &one)) {
            out.append(one);
            i += 2;
            continue;
        }
        // Just 0x80 and 0xFF get this far without being lead bytes; the system decides whether
        // they stand for a character.
        if (!isLeadByte(byte) && decodeExactly(bytes.constData() + i, 1, &one)) {
            out.append(one);
            ++i;
            continue;
        }
        out.append(QChar(QChar::ReplacementCharacter));
        ++*invalid;
        ++i;
    }
    return out;
}

#endif
