#include "TextCodecEngine.h"

#include <QVector>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <iconv.h>

// Code page 936 through iconv's "CP936": its strict "GB2312" maps A1A4 to
// U+30FB instead of U+00B7 and rejects every GBK-only character.
namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
const char *const Ucs4 = "UTF-32LE";
const char *const Utf16 = "UTF-16LE";
#else
const char *const Ucs4 = "UTF-32BE";
const char *const Utf16 = "UTF-16BE";
#endif
const char *const CodePage = "CP936";

// One converter per direction and thread: opening one costs far more than a
// keystroke's conversion, and a handle must never be shared between threads.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle()
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter c(CodePage, Ucs4);
    return c;
}

Converter &decoder()
{
    thread_local Converter c(Utf16, CodePage);
    return c;
}

} // namespace

namespace TextCodecEngine {

// Converts text to code page 936; every character the code page lacks is
// replaced by '?' and counted in *lost.
QByteArray encodeCounting(const QString &text, int *lost)
{
    *lost = 0;
    if (isAscii(text))
        return text.toLatin1();
    QList<uint> ucs4 = text.toUcs4();
    Converter &conv = encoder();
    QByteArray out;
    if (!conv.valid()) {
        // Without a converter only ASCII survives; keep the rule "unknown is '?'".
        out.reserve(ucs4.size());
        for (uint c : ucs4) {
            out.append(c < 0x80 ? char(c) : '?');
            if (c >= 0x80)
                ++*lost;
        }
        return out;
    }
    out.resize(ucs4.size() * 2 + 8);
    iconv_t cd = conv.handle();
    char *in = reinterpret_cast<char *>(ucs4.data());
    size_t inLeft = size_t(ucs4.size()) * 4;
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            qsizetype used = dst - out.data();
            out.resize(out.size() * 2 + 8);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ (or anything else): one character the code page lacks.
        if (outLeft == 0) {
            qsizetype used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *dst++ = '?';
        --outLeft;
        ++*lost;
        in += 4;
        inLeft -= 4;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(dst - out.data());
    return out;
}

// Converts code page 936 bytes to text; each invalid byte becomes U+FFFD and
// is counted in *invalid.
QString decodeCounting(const QByteArray &bytes, int *invalid)
{
    *invalid = 0;
    bool ascii = true;
    for (char b : bytes) {
        if (uchar(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    Converter &conv = decoder();
    if (!conv.valid()) {
        QString out;
        for (char b : bytes) {
            out.append(uchar(b) < 0x80 ? QChar(uchar(b)) : QChar(QChar::ReplacementCharacter));
            if (uchar(b) >= 0x80)
                ++*invalid;
        }
        return out;
    }
    // Every byte gives at most one UTF-16 unit; two spare for safety.
    QVector<char16_t> out(bytes.size() + 2);
    iconv_t cd = conv.handle();
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = reinterpret_cast<char *>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            qsizetype used = reinterpret_cast<char16_t *>(dst) - out.data();
            out.resize(out.size() * 2 + 4);
            dst = reinterpret_cast<char *>(out.data() + used);
            outLeft = size_t(out.size() - used) * 2;
            continue;
        }
        // EILSEQ or EINVAL (a lead byte at the end): skip one byte only, so a
        // valid character after a stray lead byte survives.
        if (outLeft < 2) {
            qsizetype used = reinterpret_cast<char16_t *>(dst) - out.data();
            out.resize(out.size() + 8);
            dst = reinterpret_cast<char *>(out.data() + used);
            outLeft = size_t(out.size() - used) * 2;
        }
        char16_t repl = QChar::ReplacementCharacter;
        memcpy(dst, &repl, 2);
        dst += 2;
        outLeft -= 2;
        ++*invalid;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    qsizetype units = reinterpret_cast<char16_t *>(dst) - out.data();
    return QString(reinterpret_cast<const QChar *>(out.constData()), units);
}

} // namespace TextCodecEngine
