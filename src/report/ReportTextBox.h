#pragma once
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

// Lays text out inside a box: wrapped where a line does not fit the box's
// width, and shrunk down to a smallest size while it is still too tall.
// Draws through QTextLayout, so text stays text on every device (a printed
// PDF remains searchable).
//
// Fitting never lays out more text than the box can show: a size is tried on
// a growing start of the text and given up as soon as a line falls below the
// box, and the sizes are searched by halving. A megabyte of text costs what
// a box full of it costs.
class ReportTextBox {
public:
    ReportTextBox(const QRectF &box, Qt::Alignment align);

    // Chooses the largest size from font's pixel size down to minSize at
    // which text fits; fitted() tells whether it does even at minSize (then
    // chosenSize() is minSize).
    void fit(const QString &text, const QFont &font, int minSize);
    bool fitted() const { return m_fitted; }
    int chosenSize() const { return m_size; }
    // Takes a size chosen before instead of fitting again.
    void useSize(int size) { m_size = size; }

    // For text that does not fit at the chosen size: the length of the
    // longest start of text that, followed by tail, fits the box; it ends at
    // a paragraph where one ends in the lower half of the box, otherwise at
    // the end of a line. 0 when not even tail fits beside anything.
    qsizetype splitPoint(const QString &text, const QFont &font, const QString &tail) const;

    // Draws text at the chosen size (the font's own before fit()). Text that
    // does not fit starts at the box's top and is cut at its edges.
    void draw(QPainter &painter, const QString &text, const QFont &font) const;

    static QFont makeFont(const QString &family, int pixelSize, bool bold);
    static QFont withSize(const QFont &font, int pixelSize);
    // Line breaks as the layout wants them: CR LF, CR and LF become one
    // Unicode line separator each. Offsets in the other functions count in
    // this form.
    static QString toLayoutText(const QString &text);

private:
    struct Probe {
        bool fits = false;
        qreal height = 0;        // of the lines within the box
        QList<qsizetype> ends;   // where each line within the box ends
    };
    // Lays text out wrapped at font's size, stopping at the first line that
    // falls below the box.
    Probe probe(const QString &text, const QFont &font) const;
    bool fitsAt(const QString &text, const QFont &font, int size) const;

    QRectF m_box;
    Qt::Alignment m_align;
    bool m_fitted = false;
    int m_size = 0;
};
