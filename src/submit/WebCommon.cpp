#include "WebCommon.h"

#include "TMailDescription.h"
#include "TextCodec.h"

#include <QDir>

namespace {

// The trimming of the original platform: only characters up to 0x20, so that
// an ideographic space at the end of a line stays.
QString trimControls(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && line.at(end - 1).unicode() <= 0x20)
        --end;
    return line.mid(begin, end - begin);
}

bool isPlain(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QString JoinForUrl(const QStringList &lines)
{
    QString joined;
    for (const QString &line : lines)
        joined += trimControls(line);
    joined.replace(QLatin1Char(' '), QStringLiteral("%20"));
    return UrlEncode(joined);
}

QString UrlEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = TextCodec::encode(text);
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isPlain(c)) {
            encoded.append(c);
        } else if (c == ' ') {
            encoded.append('+');
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 0x0f]);
        }
    }
    return QString::fromLatin1(encoded);
}

QStringList MailCommand(const TMailDescription &mail)
{
    // Without --utf8 xdg-email converts from the locale's encoding and, in the
    // C locale, silently drops a Chinese subject and the attachments.
    QStringList command{QStringLiteral("xdg-email"), QStringLiteral("--utf8")};
    const QString subject = mail.Value(QStringLiteral("subject"));
    if (!subject.isEmpty())
        command << QStringLiteral("--subject") << subject;
    const QString body = mail.Value(QStringLiteral("body"));
    if (!body.isEmpty())
        command << QStringLiteral("--body") << body;
    for (const QString &file : mail.Attachments())
        command << QStringLiteral("--attach") << QDir::fromNativeSeparators(file);
    const QString to = mail.Value(QStringLiteral("to"));
    if (!to.isEmpty())
        command << to;
    return command;
}
