#include "TUpdateNames.h"

#include <QStringList>

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// One folder or file name of a relative path.
bool isSafeSegment(const QString &segment)
{
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..")
        && !segment.contains(QLatin1Char(':')) && !hasControlCharacter(segment)
        && !TUpdateNames::IsDeviceName(segment);
}

} // namespace

bool TUpdateNames::IsDeviceName(const QString &segment)
{
    // Windows ignores what follows the first dot, and trailing blanks.
    QString base = segment.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(base))
        return true;
    // The length is compared exactly: "com1.txt" is reduced to "COM1" and is reserved, while
    // "COM10" has five characters and is not.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3).isDigit();
    return false;
}

bool TUpdateNames::IsPlainFileName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && isSafeSegment(name);
}

QString TUpdateNames::DestinationUnder(const QString &root, const QString &destination)
{
    QString relative = destination;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading slash means an absolute path, and a trailing one names a folder and no file.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('/')))
        return QString();
    QStringList kept;
    const QStringList segments = relative.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        // "a//b" and "a/./b" name the same file as "a/b".
        if (segment.isEmpty() || segment == QLatin1String("."))
            continue;
        // ".." is rejected wherever it stands, even in "a/../b", which would stay below root.
        if (!isSafeSegment(segment))
            return QString();
        kept << segment;
    }
    // A path such as "./." has no segment left and would otherwise name root itself.
    if (kept.isEmpty())
        return QString();
    QString base = root;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // With root "/opt/app", the destination "bin\.\a.dll" keeps "bin" and "a.dll" and gives
    // "/opt/app/bin/a.dll".
    return base + kept.join(QLatin1Char('/'));
}

QString TUpdateNames::ForMessage(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    if (shown.size() <= MaxShownCharacters)
        return shown;
    const int head = MaxShownCharacters / 2;
    const int tail = MaxShownCharacters - head - 1;
    return shown.left(head) + QChar(0x2026) + shown.right(tail);
}

QString TUpdateNames::ListForMessage(const QStringList &lines)
{
    QStringList shown;
    for (int i = 0; i < lines.size() && i < MaxShownLines; ++i)
        shown << ForMessage(lines.at(i));
    if (lines.size() > MaxShownLines)
        shown << QStringLiteral("……另有 %1 项").arg(lines.size() - MaxShownLines);
    return shown.join(QStringLiteral("\r\n"));
}
