#include "TFusionFills.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>

namespace {

// Fusion's faint shadow under a frame of tab pages.
const QColor FrameShadow(0, 0, 0, 15);

// A line one pixel high as a fill: Qt blends a filled row in one piece.
void fillRow(QPainter *painter, int left, int right, int y, const QColor &color)
{
    painter->fillRect(QRect(QPoint(left, y), QPoint(right, y)), color);
}

// The outline of a rectangle as four fills of an opaque colour.
void fillOutline(QPainter *painter, const QRect &box, const QColor &color)
{
    painter->fillRect(QRect(box.topLeft(), box.topRight()), color);
    painter->fillRect(QRect(box.bottomLeft(), box.bottomRight()), color);
    painter->fillRect(QRect(box.topLeft(), box.bottomLeft()), color);
    painter->fillRect(QRect(box.topRight(), box.bottomRight()), color);
}

// A small transparent picture of what draw paints on it.
template <typename Draw>
QImage samplePicture(const QSize &size, Draw draw)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        draw(painter, picture.rect());
    }
    return picture;
}

} // namespace

// A horizontal band at the top of a main window, the last or only one of its
// line. Fusion's band is the same in every column: one column of it is drawn
// and each of its rows filled across.
bool TFusionFills::drawToolBarBand(const QStyle *fusion, const QStyleOptionToolBar &band, QPainter *painter,
                                   const QWidget *widget)
{
    if (!(band.state & QStyle::State_Horizontal) || band.toolBarArea != Qt::TopToolBarArea
        || (band.positionOfLine != QStyleOptionToolBar::End
            && band.positionOfLine != QStyleOptionToolBar::OnlyOne)
        || !widget || !qobject_cast<const QMainWindow *>(widget->parentWidget()) || band.rect.isEmpty())
        return false;
    const QRect &rect = band.rect;
    constexpr int Columns = 3;
    const QImage column = samplePicture(QSize(Columns, rect.height()), [&](QPainter &on, const QRect &area) {
        QStyleOptionToolBar narrow = band;
        narrow.rect = area;
        fusion->drawControl(QStyle::CE_ToolBar, &narrow, &on, widget);
    });
    for (int y = 0; y < rect.height(); ++y)
        fillRow(painter, rect.left(), rect.right(), rect.top() + y, column.pixelColor(Columns / 2, y));
    return true;
}

// Fusion's frame of tab pages: its colours are taken from Fusion itself,
// drawn once on a small picture, and the long edges are filled with them.
bool TFusionFills::drawTabPageFrame(const QStyle *fusion, const QStyleOptionTabWidgetFrame &frame,
                                    QPainter *painter, const QWidget *widget)
{
    if (frame.shape == QTabBar::RoundedSouth || frame.shape == QTabBar::TriangularSouth
        || frame.palette.window().style() == Qt::TexturePattern || frame.rect.width() < 4
        || frame.rect.height() < 5)
        return false;
    constexpr int Side = 12;
    const QImage sample = samplePicture(QSize(Side, Side), [&](QPainter &on, const QRect &area) {
        QStyleOptionTabWidgetFrame small = frame;
        small.rect = area;
        fusion->drawPrimitive(QStyle::PE_FrameTabWidget, &small, &on, widget);
    });
    const QColor outline = sample.pixelColor(0, 0);
    const QColor inner = sample.pixelColor(1, 1);
    const QColor fill = sample.pixelColor(Side / 2, Side / 2);
    if (outline.alpha() != 255 || inner.alpha() != 255 || fill.alpha() != 255)
        return false;

    // Fusion's outline takes every pixel of the frame but the bottom row,
    // which is a faint shadow; the highlight runs just inside the outline.
    const QRect &rect = frame.rect;
    const QRect box = rect.adjusted(0, 0, 0, -1);
    painter->fillRect(rect.adjusted(0, 0, -1, -1), fill);
    fillRow(painter, rect.left(), rect.right(), rect.bottom(), FrameShadow);
    fillOutline(painter, box, outline);
    fillOutline(painter, box.adjusted(1, 1, -1, -1), inner);
    return true;
}
