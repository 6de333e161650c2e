#include "XmlCodePage936.h"

#ifdef Q_OS_WIN

#include "CodePage936.h"

#include <libxml/encoding.h>

#include <cstring>

namespace {

// Code page 936 bytes to UTF-8. Stops before a character that is cut off at
// the end of the input (the parser hands the rest over with the next piece);
// -2 at a sequence that is no character.
int fromCodePage(unsigned char *out, int *outlen, const unsigned char *in, int *inlen)
{
    int read = 0;
    int written = 0;
    while (read < *inlen) {
        const unsigned char byte = in[read];
        int length = 1;
        if (byte >= 0x81 && byte <= 0xFE) {
            if (read + 1 >= *inlen)
                break;
            length = 2;
        }
        int invalid = 0;
        const QString text = byte < 0x80
            ? QString(QChar(byte))
            : CodePage936::decode(QByteArray(reinterpret_cast<const char *>(in + read), length), &invalid);
        if (invalid != 0) {
            *inlen = read;
            *outlen = written;
            return -2;
        }
        const QByteArray utf8 = text.toUtf8();
        if (written + utf8.size() > *outlen)
            break;
        memcpy(out + written, utf8.constData(), size_t(utf8.size()));
        written += int(utf8.size());
        read += length;
    }
    *inlen = read;
    *outlen = written;
    return written;
}

int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// UTF-8 to code page 936; -2 at a character the code page lacks, with the
// input consumed up to it, so that the writer puts a character reference there.
int toCodePage(unsigned char *out, int *outlen, const unsigned char *in, int *inlen)
{
    if (!in) {
        *outlen = 0;
        *inlen = 0;
        return 0;
    }
    int read = 0;
    int written = 0;
    while (read < *inlen) {
        const int length = utf8Length(in[read]);
        if (length == 0) {
            *inlen = read;
            *outlen = written;
            return -2;
        }
        if (read + length > *inlen)
            break;
        QByteArray bytes;
        if (length == 1) {
            bytes = QByteArray(1, char(in[read]));
        } else {
            int lost = 0;
            bytes = CodePage936::encode(
                QString::fromUtf8(reinterpret_cast<const char *>(in + read), length), &lost);
            if (lost != 0) {
                *inlen = read;
                *outlen = written;
                return -2;
            }
        }
        if (written + bytes.size() > *outlen)
            break;
        memcpy(out + written, bytes.constData(), size_t(bytes.size()));
        written += int(bytes.size());
        read += length;
    }
    *inlen = read;
    *outlen = written;
    return written;
}

} // namespace

void registerXmlCodePage936()
{
    // Registers itself with the parser; "GB2312" is an alias of "GBK".
    xmlNewCharEncodingHandler("GBK", fromCodePage, toCodePage);
}

#else

void registerXmlCodePage936()
{
}

#endif
