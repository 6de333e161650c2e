#pragma once
#include <QByteArray>
#include <QString>

// What the server's answer to an upload says, taken from its bytes: whether
// it was accepted, the record identifier for the picture page, and the part
// of it the dialog shows.
class TUploadAnswer {
public:
    // The shown part of an answer; the rest is left out and said to be.
    static constexpr qsizetype ShownBytes = 4096;
    static constexpr qsizetype IdentifierBytes = 12;

    explicit TUploadAnswer(const QByteArray &body);

    const QByteArray &Body() const { return m_body; }
    // The first two bytes are "ok".
    bool Accepted() const;
    // The last 12 bytes (all when shorter), escaped where a URL would not
    // carry them as they are: a NUL, "&" or a GB2312 byte stay in the URL.
    QByteArray Identifier() const;
    // A readable part of the answer: at most ShownBytes of it, decoded,
    // control characters shown as replacement marks, and when cut, a line
    // that says so.
    QString ShownText() const;
    bool IsCut() const { return m_body.size() > ShownBytes; }

    // The picture page's URL: the address and picture part as given, the
    // identifier, then "&strPath=" and the picture path, unencoded but for
    // the bytes a URL cannot carry at all.
    static QByteArray PictureUrl(const QByteArray &addressAndPart, const QByteArray &identifier,
                                 const QString &picturePath);
    // The path's code page 936 bytes, escaped where a URL cannot hold them
    // (controls, space, bytes above 0x7E, and "#", which would start a fragment).
    static QByteArray PathForUrl(const QString &path);

private:
    QByteArray m_body;
};
