#include "TAppStyle.h"

#include "TCommandIcon.h"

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

TAppStyle::TAppStyle() = default;

QIcon TAppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                              const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_DirIcon:
    case SP_DirOpenIcon:
    case SP_DirClosedIcon:
        return TCommandIcon::Make(TCommandIcon::Folder);
    case SP_FileIcon:
        return TCommandIcon::Make(TCommandIcon::File);
    case SP_ToolBarHorizontalExtensionButton:
        return TCommandIcon::Make(TCommandIcon::MoreRight);
    case SP_ToolBarVerticalExtensionButton:
        return TCommandIcon::Make(TCommandIcon::MoreDown);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

void TAppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element == CE_ToolBar) {
        const auto *band = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        if (band && drawToolBarBand(*band, painter, widget))
            return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TAppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (element == PE_FrameTabWidget) {
        const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
        if (frame && drawTabPageFrame(*frame, painter, widget))
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool TAppStyle::isFusion() const
{
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// A horizontal band at the top of a main window, the last or only one of its
// line. Fusion's band is the same in every column: one column of it is drawn
// and each of its rows filled across.
bool TAppStyle::drawToolBarBand(const QStyleOptionToolBar &band, QPainter *painter, const QWidget *widget) const
{
    if (!isFusion() || !(band.state & State_Horizontal) || band.toolBarArea != Qt::TopToolBarArea
        || (band.positionOfLine != QStyleOptionToolBar::End
            && band.positionOfLine != QStyleOptionToolBar::OnlyOne)
        || !widget || !qobject_cast<const QMainWindow *>(widget->parentWidget()) || band.rect.isEmpty())
        return false;
    const QRect &rect = band.rect;
    constexpr int Columns = 3;
    const QImage column = samplePicture(QSize(Columns, rect.height()), [&](QPainter &on, const QRect &area) {
        QStyleOptionToolBar narrow = band;
        narrow.rect = area;
        baseStyle()->drawControl(CE_ToolBar, &narrow, &on, widget);
    });
    for (int y = 0; y < rect.height(); ++y)
        fillRow(painter, rect.left(), rect.right(), rect.top() + y, column.pixelColor(Columns / 2, y));
    return true;
}

// Fusion's frame of tab pages: its colours are taken from Fusion itself,
// drawn once on a small picture, and the long edges are filled with them.
bool TAppStyle::drawTabPageFrame(const QStyleOptionTabWidgetFrame &frame, QPainter *painter,
                                 const QWidget *widget) const
{
    if (!isFusion() || frame.shape == QTabBar::RoundedSouth || frame.shape == QTabBar::TriangularSouth
        || frame.palette.window().style() == Qt::TexturePattern || frame.rect.width() < 4
        || frame.rect.height() < 5)
        return false;
    constexpr int Side = 12;
    const QImage sample = samplePicture(QSize(Side, Side), [&](QPainter &on, const QRect &area) {
        QStyleOptionTabWidgetFrame small = frame;
        small.rect = area;
        baseStyle()->drawPrimitive(PE_FrameTabWidget, &small, &on, widget);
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
