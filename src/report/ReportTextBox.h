#pragma once
#include <QFont>
#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;
class QTextLayout;

// Lays text out inside a box: kept on its lines where they fit, wrapped
// where they do not (or always, with wrap), and shrunk step by step down to
// a smallest size while it is still too big. Draws through QTextLayout, so
// text stays text on every device (a printed PDF remains searchable).
class ReportTextBox {
public:
    ReportTextBox(const QRectF &box, Qt::Alignment align, bool wrap);

    // Chooses the font size and wrapping for text, from font's pixel size
    // down to minSize; fitted() tells whether the result fits the box.
    void fit(const QString &text, const QFont &font, int minSize);
    bool fitted() const { return m_fitted; }
    int chosenSize() const { return m_size; }
    bool wrapped() const { return m_wrapped; }
    qreal usedHeight() const { return m_height; }

    // Draws text as fit() chose; clip cuts what overflows at the box.
    void draw(QPainter &painter, const QString &text, const QFont &font, bool clip) const;

    static QFont makeFont(const QString &family, int pixelSize, bool bold);

private:
    // Lays text out at font's size into layout; returns the height used and
    // whether every line fits the box's width.
    qreal layout(QTextLayout &layout, bool wrapLines, bool *widthFits) const;

    QRectF m_box;
    Qt::Alignment m_align;
    bool m_wrap;
    bool m_fitted = false;
    int m_size = 0;
    bool m_wrapped = false;
    qreal m_height = 0;
};
