#include "ReportTextBox.h"

#include <QPainter>
#include <QtMath>
#include <QTextLayout>
#include <QTextOption>

namespace {

// Memo text arrives with CR LF; the layout wants Unicode line separators.
QString toLayoutText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

QFont withSize(const QFont &font, int size)
{
    QFont f = font;
    f.setPixelSize(size);
    return f;
}

} // namespace

ReportTextBox::ReportTextBox(const QRectF &box, Qt::Alignment align, bool wrap)
    : m_box(box), m_align(align), m_wrap(wrap)
{
}

QFont ReportTextBox::makeFont(const QString &family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(qMax(1, pixelSize));
    f.setBold(bold);
    // Unhinted advances scale linearly, so what fits on screen fits on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

qreal ReportTextBox::layout(QTextLayout &textLayout, bool wrapLines, bool *widthFits) const
{
    QTextOption option(m_align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrapLines ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    textLayout.setTextOption(option);
    textLayout.setCacheEnabled(true);
    qreal y = 0;
    bool fits = true;
    textLayout.beginLayout();
    for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
        line.setLineWidth(m_box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (line.naturalTextWidth() > m_box.width() + 0.01)
            fits = false;
    }
    textLayout.endLayout();
    if (widthFits)
        *widthFits = fits;
    return y;
}

void ReportTextBox::fit(const QString &text, const QFont &font, int minSize)
{
    const QString t = toLayoutText(text);
    const int wanted = qMax(1, font.pixelSize());
    const int bottom = qBound(1, minSize, wanted);
    // A font taller than the box never fits: the search starts at its height.
    const int top = qMax(bottom, qMin(wanted, qCeil(m_box.height())));
    for (int size = top; size >= bottom; --size) {
        const QFont f = withSize(font, size);
        for (bool wrapLines : {m_wrap, true}) {
            QTextLayout textLayout(t, f);
            bool widthFits = true;
            const qreal h = layout(textLayout, wrapLines, &widthFits);
            if (widthFits && h <= m_box.height() + 0.01) {
                m_fitted = true;
                m_size = size;
                m_wrapped = wrapLines;
                m_height = h;
                return;
            }
            if (wrapLines)
                break;
        }
    }
    // Nothing fits: the smallest size, wrapped, cut at the box by the caller.
    m_fitted = false;
    m_size = bottom;
    m_wrapped = true;
    QTextLayout textLayout(t, withSize(font, bottom));
    m_height = layout(textLayout, true, nullptr);
}

void ReportTextBox::draw(QPainter &painter, const QString &text, const QFont &font, bool clip) const
{
    if (text.isEmpty())
        return;
    QTextLayout textLayout(toLayoutText(text), withSize(font, m_size > 0 ? m_size : font.pixelSize()));
    const qreal h = layout(textLayout, m_wrapped, nullptr);
    qreal y = m_box.top();
    if (m_align & Qt::AlignVCenter)
        y += (m_box.height() - h) / 2;
    else if (m_align & Qt::AlignBottom)
        y += m_box.height() - h;
    if (clip && h > m_box.height())
        y = m_box.top();
    painter.save();
    if (clip)
        painter.setClipRect(m_box, Qt::IntersectClip);
    textLayout.draw(&painter, QPointF(m_box.left(), y));
    painter.restore();
}
