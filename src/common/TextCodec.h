#pragma once
#include <QByteArray>
#include <QString>

// GB2312 text as the Windows platform writes it: code page 936 (GBK).
// Every conversion between stored bytes and text goes through here.
class TextCodec {
public:
    // Bytes that are not valid code page 936 become U+FFFD; never throws.
    static QString decode(const QByteArray &bytes);
    // Characters the code page lacks become '?'; use canStore() first where
    // nothing may be lost.
    static QByteArray encode(const QString &text);
    // Length in code page 936 bytes (a Chinese character counts two).
    static int byteLength(const QString &text);
    // True when every character of text can be stored in code page 936.
    static bool canStore(const QString &text);
    // True when bytes decode without an invalid sequence.
    static bool isValid(const QByteArray &bytes);
};
