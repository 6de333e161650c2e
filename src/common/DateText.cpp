/*
 * Turns dates and times into the system's own text and reads typed dates back. Dates are written
 * and read with one shared format, the locale's short one with its year widened, so text produced
 * here is first read back in the form it was written in. Times take the locale's long format with
 * the zone cut out. Both format edits walk the text character by character, because what stands
 * between single quotes is literal and must come through unchanged.
 */
#include "DateText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

QString DateText::shortDateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Any run of 'y' (outside quoted literals) becomes the four-digit year.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote flips the state twice and so leaves it as it was; both quotes are
            // still copied.
            quoted = !quoted;
            out.append(c);
        } else if (!quoted && c == QLatin1Char('y')) {
            // Swallowing the rest of the run gives one year per run: "yy/M/d" becomes "yyyy/M/d",
            // and "yyyy" stays as it is.
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('y'))
                ++i;
            out.append(QStringLiteral("yyyy"));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString DateText::toText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QLocale::system().toString(date, shortDateFormat());
}

QDate DateText::fromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    QDate d = QLocale::system().toDate(t, shortDateFormat());
    if (d.isValid())
        return d;
    // The common written forms; month and day with one or two digits.
    static const QRegularExpression common(
        QStringLiteral("^(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|\\x{5E74}(\\d{1,2})\\x{6708}(\\d{1,2})\\x{65E5})$"));
    // The back reference demands the same separator twice, so "2024-3-5" matches and "2024-3/5"
    // does not.
    QRegularExpressionMatch m = common.match(t);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(1).toInt();
    // Group 2 takes part only in the separator branch; its length tells which pair of groups holds
    // month and day.
    bool separated = m.capturedLength(2) > 0;
    int month = (separated ? m.captured(3) : m.captured(5)).toInt();
    int day = (separated ? m.captured(4) : m.captured(6)).toInt();
    // An impossible day such as 2023-2-30 gives an invalid QDate, which callers see just like
    // unreadable text.
    return QDate(year, month, day);
}

namespace {

// The format's own letters are ASCII; any other character separates words.
bool isWordCharacter(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
}

// Each whole word of "t"s with the blanks around it becomes one blank.
QString dropZoneWords(const QString &chunk)
{
    QString out;
    const qsizetype n = chunk.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n;) {
        qsizetype end = i;
        while (end < n && chunk.at(end) == QLatin1Char('t'))
            ++end;
        const bool word = end > i && (i == 0 || !isWordCharacter(chunk.at(i - 1)))
                          && (end == n || !isWordCharacter(chunk.at(end)));
        if (!word) {
            // Skips a whole run of 't' that belongs to a longer word, or one other character; the
            // +1 keeps the loop moving when no 't' was found.
            i = qMax(end, i + 1);
            continue;
        }
        qsizetype from = i;
        // Stops at kept, so blanks already swallowed behind an earlier word are not taken again.
        while (from > kept && chunk.at(from - 1).isSpace())
            --from;
        while (end < n && chunk.at(end).isSpace())
            ++end;
        out += QStringView(chunk).mid(kept, from - kept);
        out += QLatin1Char(' ');
        kept = i = end;
    }
    out += QStringView(chunk).mid(kept);
    return out;
}

} // namespace

QString DateText::withoutZone(const QString &format)
{
    QString stripped;
    bool quoted = false;
    QString chunk;
    // Text is gathered up to each quote and filtered only if it stood outside: "h:mm:ss AP t"
    // becomes "h:mm:ss AP " and loses its last blank in the trim.
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            stripped += quoted ? chunk : dropZoneWords(chunk);
            chunk.clear();
            stripped += c;
            quoted = !quoted;
        } else {
            chunk += c;
        }
    }
    stripped += quoted ? chunk : dropZoneWords(chunk);
    return stripped.trimmed();
}

QString DateText::longTimeText(const QTime &time)
{
    return QLocale::system().toString(time, withoutZone(QLocale::system().timeFormat(QLocale::LongFormat)));
}
