/*
 * Draws the command pictures with painter calls instead of loading image files. Make wraps a glyph
 * in an icon engine; paint draws it directly, and pixmap draws it through paint once and then
 * serves it from the pixmap cache. paint maps a grid of 24 by 24 units onto the target square, and
 * all coordinates in draw and its helpers are in those units. The helpers outline with whatever
 * pen is current, so draw sets the pen before calling them.
 */
#include "TCommandIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace {

struct Palette {
    QColor ink;      // outlines
    QColor paper;    // sheets and windows
    QColor accent;   // the one coloured part of a picture
    QColor second;   // a second colour where one is not enough
    QColor folder;   // the manila of folders
};

// Only Disabled has its own greys; the other modes share the normal colours.
Palette paletteFor(QIcon::Mode mode)
{
    if (mode == QIcon::Disabled)
        return {QColor(160, 160, 160), QColor(238, 238, 238), QColor(185, 185, 185), QColor(200, 200, 200),
                QColor(215, 215, 215)};
    return {QColor(52, 64, 84), QColor(255, 255, 255), QColor(33, 115, 196), QColor(214, 72, 52),
            QColor(236, 190, 76)};
}

void sheet(QPainter &p, const Palette &c, const QRectF &r)
{
    // A page with a folded corner.
    QPainterPath page;
    // The cut corner takes 5 units, so r must be larger than that. For QRectF(5.5, 2.5, 13, 19)
    // the slanted edge runs from (13.5, 2.5) to (18.5, 7.5).
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - 5, r.top());
    page.lineTo(r.right(), r.top() + 5);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setBrush(c.paper);
    p.drawPath(page);
    // These two lines close the triangle of the fold. The brush stays at paper for the caller.
    p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
    p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
}

void lines(QPainter &p, const QColor &colour, qreal left, qreal right, qreal top, int count, qreal step = 3)
{
    // Saved so that the thinner pen does not leak into the caller's next shapes.
    p.save();
    p.setPen(QPen(colour, 1.2));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
    p.restore();
}

void floppy(QPainter &p, const Palette &c)
{
    // The body comes first, because the two paper-coloured parts are painted over it.
    p.setBrush(c.accent);
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
    p.setBrush(c.paper);
    p.drawRect(QRectF(7, 3.5, 10, 6));
    p.drawRect(QRectF(6.5, 13, 11, 7.5));
}

void window(QPainter &p, const Palette &c, const QRectF &r)
{
    p.setBrush(c.paper);
    p.drawRect(r);
    // Only the strip along the top is in the accent colour; restoring brings the paper brush back.
    p.save();
    p.setBrush(c.accent);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
    p.restore();
}

// At angle 0 the head points right, and since y grows downward, positive angles turn it clockwise:
// 90 points down. It is filled with the pen's colour, so the pen must be set first.
void arrowHead(QPainter &p, const QPointF &tip, qreal angleDegrees)
{
    p.save();
    p.translate(tip);
    p.rotate(angleDegrees);
    QPainterPath head;
    head.moveTo(0, 0);
    head.lineTo(-4.5, -3.5);
    head.lineTo(-4.5, 3.5);
    head.closeSubpath();
    p.setBrush(p.pen().color());
    p.drawPath(head);
    p.restore();
}

void draw(QPainter &p, TCommandIcon::Glyph glyph, const Palette &c)
{
    using G = TCommandIcon;
    // The starting pen for every glyph. Cases change pen and brush freely, because paint restores
    // the painter afterwards.
    const QPen outline(c.ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    switch (glyph) {
    case G::New:
        sheet(p, c, QRectF(5.5, 2.5, 13, 19));
        p.setPen(QPen(c.accent, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 10), QPointF(12, 18));
        p.drawLine(QPointF(8, 14), QPointF(16, 14));
        break;
    case G::Open: {
        p.setBrush(c.accent.lighter(150));
        p.drawRect(QRectF(2.5, 5.5, 8, 3));
        p.drawRect(QRectF(2.5, 7.5, 18, 13));
        QPainterPath flap;
        flap.moveTo(5, 11.5);
        flap.lineTo(22, 11.5);
        flap.lineTo(19.5, 20.5);
        flap.lineTo(2.5, 20.5);
        flap.closeSubpath();
        // The front is painted last and hides the lower part of the back.
        p.setBrush(c.accent);
        p.drawPath(flap);
        break;
    }
    case G::Save:
        floppy(p, c);
        break;
    case G::SaveAs:
        floppy(p, c);
        p.setPen(QPen(c.second, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 21), QPointF(21.5, 12.5));
        break;
    case G::Print:
        p.setBrush(c.paper);
        p.drawRect(QRectF(7.5, 2.5, 9, 6));
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 1.5, 1.5);
        p.setBrush(c.paper);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        lines(p, c.ink, 8.5, 15.5, 17, 2);
        break;
    case G::Cut:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3.2, 3.2);
        p.drawEllipse(QPointF(17, 18), 3.2, 3.2);
        p.setPen(QPen(c.accent, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 15.5), QPointF(17, 3));
        p.drawLine(QPointF(15, 15.5), QPointF(7, 3));
        break;
    case G::Copy:
        sheet(p, c, QRectF(3.5, 2.5, 11, 14));
        // Painted second, so it covers the corner of the first sheet.
        sheet(p, c, QRectF(9.5, 7.5, 11, 14));
        lines(p, c.accent, 11.5, 18, 12, 3);
        break;
    case G::Paste:
        p.setBrush(c.accent.lighter(140));
        p.drawRoundedRect(QRectF(3.5, 4.5, 15, 17), 1.5, 1.5);
        p.setBrush(c.ink);
        p.drawRect(QRectF(8, 2.5, 6, 4));
        sheet(p, c, QRectF(10.5, 10.5, 10, 11));
        break;
    case G::Delete:
        p.setPen(QPen(c.second, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case G::Undo: {
        p.setPen(QPen(c.accent, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath bend;
        bend.moveTo(6, 10);
        bend.cubicTo(12, 4, 21, 7, 20, 14);
        bend.cubicTo(19.5, 18, 16, 20, 12, 20);
        p.drawPath(bend);
        // An angle of 140 points down and to the left, continuing the bend beyond its starting
        // point.
        arrowHead(p, QPointF(4, 12), 140);
        break;
    }
    case G::Web:
        p.setBrush(c.accent.lighter(160));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        // At 4.5 units from the centre the circle is about 7.8 wide on each side, so a line
        // reaching 7.5 stays inside it.
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
        break;
    case G::Mail:
        p.setBrush(c.paper);
        p.drawRect(QRectF(2.5, 5.5, 19, 13));
        p.setPen(QPen(c.accent, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(12, 13), QPointF(21, 6)}));
        break;
    case G::Export:
        sheet(p, c, QRectF(3.5, 2.5, 12, 18));
        p.setPen(QPen(c.accent, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 14), QPointF(19, 14));
        arrowHead(p, QPointF(22, 14), 0);
        break;
    case G::Update:
    case G::Refresh: {
        // The two glyphs differ in colour only.
        p.setPen(QPen(glyph == G::Update ? c.accent : QColor(46, 150, 80), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs
        // cover 30 to 180 and 210 to 360 degrees, leaving two gaps of 30; the heads sit at the
        // ends on the left and right.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
        arrowHead(p, QPointF(4.5, 14.5), 100);
        arrowHead(p, QPointF(19.5, 9.5), -80);
        break;
    }
    case G::Log:
        sheet(p, c, QRectF(4.5, 2.5, 15, 19));
        lines(p, c.accent, 7, 17, 8, 4, 3.2);
        break;
    case G::Settings: {
        p.setBrush(c.accent);
        // Eight teeth, 45 degrees apart, each reaching from 5 to 10 units from the centre. The
        // disc of radius 6.5 drawn next hides their inner ends.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.8, -10, 3.6, 5));
            p.restore();
        }
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        p.setBrush(c.paper);
        p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
        break;
    }
    case G::Cascade:
        // Painted from back to front, so each window overlaps the one before.
        window(p, c, QRectF(2.5, 2.5, 12, 9));
        window(p, c, QRectF(6.5, 7.5, 12, 9));
        window(p, c, QRectF(10.5, 12.5, 11, 9));
        break;
    case G::TileHorizontal:
        window(p, c, QRectF(3.5, 3.5, 17, 7.5));
        window(p, c, QRectF(3.5, 13, 17, 7.5));
        break;
    case G::TileVertical:
        window(p, c, QRectF(3.5, 3.5, 7.5, 17));
        window(p, c, QRectF(13, 3.5, 7.5, 17));
        break;
    case G::About:
        p.setBrush(c.accent);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(QPen(c.paper, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        // With a round cap the point becomes a dot as wide as the pen, 2.4 units.
        p.drawPoint(QPointF(12, 7.5));
        break;
    case G::Close:
        p.setPen(QPen(c.ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
    case G::Exit:
        p.setBrush(c.paper);
        p.drawRect(QRectF(3.5, 3.5, 10, 17));
        p.setPen(QPen(c.second, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 12), QPointF(18, 12));
        // The head's base is at 17, so it overlaps the shaft, which ends at 18.
        arrowHead(p, QPointF(21.5, 12), 0);
        break;
    case G::Folder:
        p.setBrush(c.folder.darker(115));
        // The tab reaches down to 8.5 but the body starts at 6.5, so only the upper 2 units of the
        // tab stay visible.
        p.drawRoundedRect(QRectF(2.5, 4.5, 8, 4), 1, 1);
        p.setBrush(c.folder);
        p.drawRoundedRect(QRectF(2.5, 6.5, 19, 14), 1.2, 1.2);
        break;
    case G::File:
        sheet(p, c, QRectF(5.5, 2.5, 13, 19));
        lines(p, c.accent, 8, 16, 10, 3, 3);
        break;
    case G::MoreRight:
    case G::MoreDown: {
        // Two chevrons: more items than there is room for.
        p.save();
        if (glyph == G::MoreDown) {
            // Together these turn the picture within its square: (x, y) lands on (24 - y, x), so
            // the tip at (11, 12) moves to (12, 11) and points down.
            p.translate(24, 0);
            p.rotate(90);
        }
        // Drawn small (about 8 pixels): heavy strokes that fill the square.
        p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        for (const qreal x : {3.0, 12.0})
            p.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 8, 12), QPointF(x, 20)}));
        p.restore();
        break;
    }
    }
}

} // namespace

QIcon TCommandIcon::Make(Glyph glyph)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new TCommandIcon(glyph));
}

void TCommandIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The largest centred square is used, so the picture is never stretched: in a 32 by 24
    // rectangle the side is 24, the left offset 4 and the scale 1.
    const qreal side = qMin(rect.width(), rect.height());
    painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    painter->scale(side / 24.0, side / 24.0);
    draw(*painter, m_glyph, paletteFor(mode));
    painter->restore();
}

QPixmap TCommandIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Buttons ask again at every repaint.
    const QString key = QStringLiteral("TCommandIcon:%1:%2x%3:%4")
                            .arg(int(m_glyph)).arg(size.width()).arg(size.height()).arg(int(mode));
    QPixmap picture;
    // The key holds glyph, size and mode. The state is left out because paint ignores it; whatever
    // else comes to affect the picture must join the key, or a wrong one would be served.
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(size);
    // A new pixmap's contents are undefined, so the area around the glyph must be cleared.
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is shared with the cache.
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    // The cache may drop the entry at some time; the picture is then simply drawn again.
    QPixmapCache::insert(key, picture);
    return picture;
}
