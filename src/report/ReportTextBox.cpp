#include "ReportTextBox.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

namespace {

// Heights are compared with this much slack, as the layout sums fractions.
constexpr qreal kSlack = 0.01;

QTextOption wrappingOption(Qt::Alignment align)
{
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// How many characters a box can show at most at a size: generous, since the
// narrowest glyphs are far narrower than the size; a start this long is
// laid out first and lengthened only when all of it fits.
qsizetype firstChunk(const QRectF &box, int size)
{
    const qreal lines = box.height() / qMax(1, size) + 2;
    const qreal perLine = box.width() / qMax(1.0, size * 0.25) + 2;
    return qsizetype(qBound(64.0, lines * perLine, 1.0e7));
}

} // namespace

ReportTextBox::ReportTextBox(const QRectF &box, Qt::Alignment align) : m_box(box), m_align(align) {}

QFont ReportTextBox::makeFont(const QString &family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(qMax(1, pixelSize));
    f.setBold(bold);
    // Unhinted advances scale linearly, so what fits on screen fits on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont ReportTextBox::withSize(const QFont &font, int pixelSize)
{
    QFont f = font;
    f.setPixelSize(qMax(1, pixelSize));
    return f;
}

QString ReportTextBox::toLayoutText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

ReportTextBox::Probe ReportTextBox::probe(const QString &text, const QFont &font) const
{
    const qsizetype n = text.size();
    qsizetype length = qMin(n, firstChunk(m_box, font.pixelSize()));
    for (;;) {
        // Never between the halves of a surrogate pair.
        if (length < n && length > 0 && text.at(length - 1).isHighSurrogate())
            ++length;
        Probe result;
        QTextLayout layout(length == n ? text : text.left(length), font);
        layout.setTextOption(wrappingOption(m_align));
        bool below = false;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_box.width());
            line.setPosition(QPointF(0, result.height));
            if (result.height + line.height() > m_box.height() + kSlack) {
                below = true;
                break;
            }
            result.height += line.height();
            result.ends.append(line.textStart() + line.textLength());
        }
        layout.endLayout();
        // A line below the box ends the question: the lines above it are the
        // ones the whole text has, since more text follows each of them.
        if (below)
            return result;
        if (length == n) {
            result.fits = true;
            return result;
        }
        length = qMin(n, length * 4);
    }
}

bool ReportTextBox::fitsAt(const QString &text, const QFont &font, int size) const
{
    return probe(text, withSize(font, size)).fits;
}

void ReportTextBox::fit(const QString &text, const QFont &font, int minSize)
{
    const QString t = toLayoutText(text);
    const int wanted = qMax(1, font.pixelSize());
    const int bottom = qBound(1, minSize, wanted);
    // A font taller than the box never fits: the search starts at its height.
    const int top = qMax(bottom, qMin(wanted, qCeil(m_box.height())));
    if (fitsAt(t, font, top)) {
        m_fitted = true;
        m_size = top;
        return;
    }
    if (bottom == top || !fitsAt(t, font, bottom)) {
        m_fitted = false;
        m_size = bottom;
        return;
    }
    // bottom fits, top does not: halve the sizes between them.
    int fits = bottom;
    int fails = top;
    while (fails - fits > 1) {
        const int middle = fits + (fails - fits) / 2;
        if (fitsAt(t, font, middle))
            fits = middle;
        else
            fails = middle;
    }
    m_fitted = true;
    m_size = fits;
}

qsizetype ReportTextBox::splitPoint(const QString &text, const QFont &font, const QString &tail) const
{
    const QFont f = withSize(font, m_size > 0 ? m_size : font.pixelSize());
    const Probe whole = probe(text, f);
    if (whole.fits)
        return text.size();
    QList<qsizetype> candidates;
    const int lines = int(whole.ends.size());
    if (lines > 0) {
        // A paragraph that ends low in the box ends the box's text there.
        const qsizetype paragraph = text.lastIndexOf(QChar::LineSeparator, whole.ends.last() - 1);
        if (paragraph > 0 && paragraph >= whole.ends.at((lines - 1) / 2))
            candidates.append(paragraph);
        for (int i = lines - 1; i >= 0; --i)
            candidates.append(whole.ends.at(i));
    }
    for (qsizetype cut : candidates) {
        if (probe(text.left(cut) + tail, f).fits)
            return cut;
    }
    return 0;
}

void ReportTextBox::draw(QPainter &painter, const QString &text, const QFont &font) const
{
    if (text.isEmpty())
        return;
    const QFont f = withSize(font, m_size > 0 ? m_size : font.pixelSize());
    QTextLayout layout(toLayoutText(text), f);
    layout.setTextOption(wrappingOption(m_align));
    qreal height = 0;
    bool cut = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_box.width());
        // Lines wholly below the box are not made at all.
        if (height >= m_box.height() + kSlack) {
            cut = true;
            line.setLineWidth(0);
            line.setPosition(QPointF(0, height));
            break;
        }
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    cut = cut || height > m_box.height() + kSlack;
    qreal y = m_box.top();
    if (!cut && (m_align & Qt::AlignVCenter))
        y += (m_box.height() - height) / 2;
    else if (!cut && (m_align & Qt::AlignBottom))
        y += m_box.height() - height;
    painter.save();
    if (cut)
        painter.setClipRect(m_box, Qt::IntersectClip);
    if (!cut) {
        layout.draw(&painter, QPointF(m_box.left(), y));
    } else {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (line.y() < m_box.height() + kSlack)
                line.draw(&painter, QPointF(m_box.left(), y));
        }
    }
    painter.restore();
}
