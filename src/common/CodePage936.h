#pragma once
#include <QByteArray>
#include <QString>

#ifdef Q_OS_WIN

// Code page 936 through the system's own converters (WideCharToMultiByte,
// MultiByteToWideChar): Windows has no iconv, and these are the very
// converters whose bytes the stored files hold.
class CodePage936 {
public:
    // Every character the code page lacks becomes '?' and is counted in *lost.
    static QByteArray encode(const QString &text, int *lost);
    // Every byte that starts no valid character becomes U+FFFD and is
    // counted in *invalid; a valid character after it survives.
    static QString decode(const QByteArray &bytes, int *invalid);
};

#endif
