/*
 * Cuts a URL into connection data, Host header and request target by plain byte searches, so
 * escapes already in the path and query stay as they are. Parse sets the scheme's default port
 * first, then splitAuthority checks host and port and may override it. On failure the request can
 * already be partly filled, so callers must not use it.
 */
#include "THttpTarget.h"

#include <QUrl>

namespace {

// A space becomes "%20" and the byte 0xE5 becomes "%E5". "%" itself passes, so an existing "%20"
// is not escaped twice.
QByteArray requestLineSafe(const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside hex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0f]);
        } else {
            out.append(c);
        }
    }
    return out;
}

bool fail(QString *error, const QByteArray &url)
{
    *error = QStringLiteral("地址无效：") + QString::fromUtf8(url);
    return false;
}

// host, [v6] or host:port, [v6]:port; credentials are never sent.
bool splitAuthority(QByteArray authority, THttpRequest *request)
{
    // The last "@" ends the credentials, so an "@" inside them does not end up in the host.
    const qsizetype at = authority.lastIndexOf('@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    QByteArray host;
    QByteArray port;
    // An IPv6 address contains colons itself, so its port is looked for only after "]":
    // "[::1]:8080" gives host "::1" and port "8080".
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        if (close < 0)
            return false;
        host = authority.mid(1, close - 1);
        const QByteArray rest = authority.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(':'))
            return false;
        port = rest.mid(1);
        if (host.isEmpty() || !QByteArray("0123456789abcdefABCDEF:.").contains(host.at(0)))
            return false;
        for (const char c : host) {
            if (!QByteArray("0123456789abcdefABCDEF:.").contains(c))
                return false;
        }
    } else {
        const qsizetype colon = authority.lastIndexOf(':');
        host = colon < 0 ? authority : authority.left(colon);
        port = colon < 0 ? QByteArray() : authority.mid(colon + 1);
        // An international name travels in its ASCII form.
        host = QUrl::toAce(QUrl::fromPercentEncoding(host));
        if (host.isEmpty())
            return false;
        // Keeps line breaks and other separators, which percent-decoding may have produced, out of
        // the Host header.
        for (const char c : host) {
            const bool name = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                || c == '-' || c == '.' || c == '_';
            if (!name)
                return false;
        }
    }
    // An empty port, as in "host:", keeps the scheme's default. Five digits at most also keep
    // toInt from overflowing.
    if (!port.isEmpty()) {
        if (port.size() > 5)
            return false;
        for (const char c : port) {
            if (c < '0' || c > '9')
                return false;
        }
        const int number = port.toInt();
        if (number < 1 || number > 65535)
            return false;
        request->port = quint16(number);
    }
    request->host = host;
    const bool bracketed = authority.startsWith('[');
    request->hostHeader = bracketed ? '[' + host + ']' : host;
    // The header names the port only when it is not the scheme's own: http with 8080 gives
    // "host:8080", https with 443 just "host".
    const quint16 standard = request->secure ? 443 : 80;
    if (request->port != standard)
        request->hostHeader += ':' + QByteArray::number(request->port);
    return true;
}

} // namespace

bool THttpTarget::Parse(const QByteArray &url, THttpRequest *request, QString *error)
{
    const qsizetype schemeEnd = url.indexOf("://");
    // Refuses both a missing "://" (-1) and an empty scheme (0).
    if (schemeEnd <= 0)
        return fail(error, url);
    const QByteArray scheme = url.left(schemeEnd).toLower();
    if (scheme != "http" && scheme != "https")
        return fail(error, url);
    request->secure = scheme == "https";
    request->port = request->secure ? 443 : 80;
    QByteArray rest = url.mid(schemeEnd + 3);
    const qsizetype fragment = rest.indexOf('#');
    if (fragment >= 0)
        rest.truncate(fragment);
    qsizetype authorityEnd = rest.size();
    for (const char stop : {'/', '?'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    if (!splitAuthority(rest.left(authorityEnd), request))
        return fail(error, url);
    QByteArray target = rest.mid(authorityEnd);
    if (!target.startsWith('/'))
        target.prepend('/');
    request->target = requestLineSafe(target);
    return true;
}
