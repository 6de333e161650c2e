#pragma once
#include <QDate>
#include <QString>

// Dates as the system writes them: the short date format, always with a
// four-digit year. Reading tries that format first, then yyyy-M-d, yyyy/M/d,
// yyyy.M.d and yyyy年M月d日.
class DateText {
public:
    static QString shortDateFormat();          // the locale's short format, year widened to yyyy
    static QString toText(const QDate &date);
    static QDate fromText(const QString &text); // invalid when unreadable
    static QString longTimeText(const QTime &time);
    // A time format without its zone ("t" words outside quoted literals, with
    // the blanks around them), trimmed: a clock time has no zone.
    static QString withoutZone(const QString &format);
};
