/*
 * Turns the raw bytes of an upload answer into a verdict, a URL-ready identifier and a text for
 * display, and builds the picture page's URL. Everything is computed on demand from m_body, so the
 * methods can be called in any order.
 */
#include "TUploadAnswer.h"

#include "TextCodec.h"

namespace {

const char Hex[] = "0123456789ABCDEF";

// Takes an unsigned byte so that the shift gives an index from 0 to 15: 0xB0 becomes "%B0".
void appendEscaped(QByteArray *out, unsigned char byte)
{
    out->append('%');
    out->append(Hex[byte >> 4]);
    out->append(Hex[byte & 0x0f]);
}

bool urlSafe(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// The length of the longest start of the bytes that does not end inside a
// double-byte character of code page 936.
qsizetype wholeCharacters(const QByteArray &bytes, qsizetype max)
{
    qsizetype at = 0;
    // With bytes 41 B0 A1 and max 2, the first step moves to 1; the pair B0 A1 would end at 3, so
    // the result is 1. max must not exceed the size of bytes.
    while (at < max) {
        const auto byte = static_cast<unsigned char>(bytes.at(at));
        const qsizetype width = byte >= 0x81 && byte <= 0xfe ? 2 : 1;
        if (at + width > max)
            break;
        at += width;
    }
    return at;
}

} // namespace

TUploadAnswer::TUploadAnswer(const QByteArray &body)
    : m_body(body)
{
}

bool TUploadAnswer::Accepted() const
{
    return m_body.startsWith("ok");
}

QByteArray TUploadAnswer::Identifier() const
{
    QByteArray out;
    for (const char c : m_body.right(IdentifierBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (urlSafe(byte))
            out.append(c);
        else
            appendEscaped(&out, byte);
    }
    return out;
}

QString TUploadAnswer::ShownText() const
{
    const QByteArray shown = IsCut() ? m_body.left(wholeCharacters(m_body, ShownBytes)) : m_body;
    QString text = TextCodec::decode(shown);
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // Line breaks and tabs stay, as they lay out the text.
        if ((u < 0x20 && u != '\n' && u != '\r' && u != '\t') || u == 0x7f)
            c = QChar::ReplacementCharacter;
    }
    // The second number is what was really kept, which is 4095 when byte 4096 would split a
    // character.
    if (IsCut())
        text += QStringLiteral("\n……（应答共 %1 字节，过长，这里只显示前 %2 字节）").arg(m_body.size()).arg(shown.size());
    return text;
}

QByteArray TUploadAnswer::PathForUrl(const QString &path)
{
    QByteArray out;
    for (const char c : TextCodec::encode(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || byte == '#')
            appendEscaped(&out, byte);
        else
            out.append(c);
    }
    return out;
}

QByteArray TUploadAnswer::PictureUrl(const QByteArray &addressAndPart, const QByteArray &identifier,
                                     const QString &picturePath)
{
    // The identifier is joined as given, so it must already be escaped, as Identifier returns it.
    return addressAndPart + identifier + QByteArrayLiteral("&strPath=") + PathForUrl(picturePath);
}
