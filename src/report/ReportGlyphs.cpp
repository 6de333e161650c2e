#include "ReportGlyphs.h"

#include "ReportProject.h"
#include "ReportTextBox.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QSet>
#include <QTextLayout>

bool ReportGlyphs::drawable(const QFont &font, char32_t ucs4)
{
    if (QFontMetrics(font).inFontUcs4(ucs4))
        return true;
    // Laid out as the painter lays it out, with the faces Qt falls back to;
    // glyph 0 is the face's "missing" box.
    QTextLayout layout(QString::fromUcs4(&ucs4, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.isEmpty() || glyphs.contains(0))
            return false;
    }
    return true;
}

QStringList ReportGlyphs::undrawable(const QString &text, const QFont &font)
{
    QStringList out;
    QSet<char32_t> seen;
    for (const char32_t ucs4 : text.toUcs4()) {
        // Line breaks and blanks are laid out, not drawn.
        if (ucs4 < 0x20 || QChar::isSpace(ucs4) || seen.contains(ucs4))
            continue;
        seen.insert(ucs4);
        if (!drawable(font, ucs4))
            out.append(QString::fromUcs4(&ucs4, 1));
    }
    return out;
}

QString ReportGlyphs::describe(const QString &character)
{
    const QList<uint> points = character.toUcs4();
    const uint ucs4 = points.isEmpty() ? 0 : points.first();
    return QStringLiteral("“%1”（U+%2）").arg(character, QString::number(ucs4, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QList<ReportGlyphs::Missing> ReportGlyphs::missing(const ReportProject &project,
                                                  const std::function<QString(const QString &)> &value)
{
    QList<Missing> out;
    for (int page = 0; page < project.pageCount(); ++page) {
        for (const ReportItem &item : project.items(page)) {
            if (item.kind != ReportItem::Kind::Field)
                continue;
            const QFont font = ReportTextBox::makeFont(item.fontFamily, item.fontSize, item.bold);
            const QString name = item.label.isEmpty() ? item.param : item.label;
            for (const QString &character : undrawable(value(item.param), font))
                out.append({name, character});
        }
    }
    return out;
}
