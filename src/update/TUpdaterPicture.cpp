/*
 * Paints a blue vertical gradient, then an arrow, a tray and the product title over it. Positions
 * are fractions of the width and height, so the drawing stretches with the requested size.
 */
#include "TUpdaterPicture.h"
#include "ProductTitle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap TUpdaterPicture::Draw(const QSize &size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(28, 78, 140));
    sky.setColorAt(1, QColor(120, 176, 226));
    p.fillRect(picture.rect(), sky);

    // A downward arrow into a tray: something arriving to be installed.
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal cx = w / 2;
    QPainterPath arrow;
    // The shaft is 0.24 of the width and the head 0.5; the tip at 0.60 of the height stays above
    // the tray's floor at 0.72.
    arrow.moveTo(cx - w * 0.12, h * 0.22);
    arrow.lineTo(cx + w * 0.12, h * 0.22);
    arrow.lineTo(cx + w * 0.12, h * 0.42);
    arrow.lineTo(cx + w * 0.25, h * 0.42);
    arrow.lineTo(cx, h * 0.60);
    arrow.lineTo(cx - w * 0.25, h * 0.42);
    arrow.lineTo(cx - w * 0.12, h * 0.42);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPath(arrow);
    // The line is 4% of the width, 6.4 pixels at a width of 160, but never thinner than 2.
    p.setPen(QPen(QColor(255, 255, 255, 230), qMax<qreal>(2, w * 0.04), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(w * 0.2, h * 0.62), QPointF(w * 0.2, h * 0.72), QPointF(w * 0.8, h * 0.72),
                              QPointF(w * 0.8, h * 0.62)}));

    QFont font = p.font();
    font.setBold(true);
    // A width of 160 gives 20 pixel letters; below a width of 80 the minimum of 10 takes over.
    font.setPixelSize(qMax(10, int(w / 8)));
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.78, w, h * 0.18), Qt::AlignCenter, productTitle());
    return picture;
}
