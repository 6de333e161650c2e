/*
 * Supplies the splash picture either from pixels stored as a resource or by painting it. Picture()
 * tries the stored pixels first and falls back to Draw(), which paints back to front: background,
 * mark, form sheet, then the texts. AboutPicture() takes the painted route each time, with the
 * variant that leaves out the version line. The painting helpers share one QPainter, so each sets
 * the pen, brush or font it needs instead of relying on what the one before left behind.
 */
#include "TSplashPicture.h"
#include "KelvoVersion.h"
#include "ProductTitle.h"

#include <QResource>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace {

void drawBackground(QPainter &p)
{
    QLinearGradient sky(0, 0, TSplashPicture::Width, TSplashPicture::Height);
    sky.setColorAt(0.0, QColor(18, 52, 96));
    sky.setColorAt(0.6, QColor(30, 92, 140));
    sky.setColorAt(1.0, QColor(62, 140, 170));
    p.fillRect(0, 0, TSplashPicture::Width, TSplashPicture::Height, sky);

    // Soft arcs across the lower half.
    p.setPen(Qt::NoPen);
    // The centres lie below the picture's bottom edge at 271, so only the tops of the ellipses
    // show. From i = 0 to 3 the centre goes from (90, 360) to (210, 324), the vertical radius from
    // 150 to 120 and the alpha from 14 to 32, which puts the tops between y 210 and 204.
    for (int i = 0; i < 4; ++i) {
        QColor c(255, 255, 255, 14 + 6 * i);
        p.setBrush(c);
        p.drawEllipse(QPointF(90 + 40 * i, 360 - 12 * i), 260 - 30 * i, 150 - 10 * i);
    }
}

// A sheet of the paper form, seen slightly turned, with its ruled fields.
void drawFormSheet(QPainter &p)
{
    // Moves the origin to the middle of the sheet and turns it, so everything up to restore() is
    // in sheet coordinates. Without the restore the texts drawn next would be shifted and tilted
    // too.
    p.save();
    p.translate(338, 156);
    p.rotate(-8);
    const QRectF sheet(-62, -82, 124, 164);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(sheet.translated(5, 6), 3, 3);
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(sheet, 3, 3);

    p.setPen(QPen(QColor(40, 80, 130), 1.2));
    p.drawRect(sheet.adjusted(10, 14, -10, -40));
    for (int row = 1; row < 6; ++row) {
        const qreal y = sheet.top() + 14 + row * 18.3;
        p.drawLine(QPointF(sheet.left() + 10, y), QPointF(sheet.right() - 10, y));
    }
    p.drawLine(QPointF(sheet.left() + 44, sheet.top() + 14), QPointF(sheet.left() + 44, sheet.bottom() - 40));

    p.setPen(QPen(QColor(150, 160, 175), 2.0, Qt::SolidLine, Qt::RoundCap));
    // Strokes standing in for text: 23 below the sheet's top is the middle of the first row, and
    // the odd rows end 16 earlier for a ragged edge. The sixth row stays empty.
    for (int row = 0; row < 5; ++row) {
        const qreal y = sheet.top() + 23 + row * 18.3;
        p.drawLine(QPointF(sheet.left() + 52, y), QPointF(sheet.right() - 18 - (row % 2) * 16, y));
    }

    // The reviewing authority's round seal.
    const QPointF seal(sheet.right() - 34, sheet.bottom() - 26);
    p.setPen(QPen(QColor(200, 30, 40, 220), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(seal, 19, 19);
    p.drawEllipse(seal, 15, 15);
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between radius 7.5 and 3.2 and so give five points.
    // Starting at -90 degrees puts the first point at the top, as y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? 3.2 : 7.5;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(seal.x() + r * std::cos(a), seal.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40, 220));
    p.drawPath(star);
    p.restore();
}

void drawMark(QPainter &p)
{
    // A medical cross in a ring, the product's mark.
    const QPointF centre(64, 86);
    // The gradient reaches alpha 0 at radius 40, the radius of the ellipse it fills, so the glow
    // has no visible rim.
    QRadialGradient glow(centre, 40);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 40, 40);
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    // Two crossed bars, each reaching 16 from the centre, which keeps them inside the ring of
    // radius 26.
    p.drawRoundedRect(QRectF(centre.x() - 5, centre.y() - 16, 10, 32), 2, 2);
    p.drawRoundedRect(QRectF(centre.x() - 16, centre.y() - 5, 32, 10), 2, 2);
}

QFont pictureFont(const QString &family, int pixels, bool bold)
{
    // A fixed face, so that the picture looks the same wherever it is made,
    // smoothed whatever the program's own font asks for.
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The dark copy goes first, 1.5 to the right and down, so that the coloured text covers all but
// its edge. Uses the font already set on the painter, and leaves the pen at the given colour.
void drawShadowed(QPainter &p, const QRectF &box, const QString &text, const QColor &colour)
{
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(box.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void drawName(QPainter &p, TSplashPicture::Variant variant)
{
    QFont name = pictureFont(QStringLiteral("DejaVu Sans"), 34, true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(name);
    drawShadowed(p, QRectF(28, 140, 230, 50), TSplashPicture::Name(), Qt::white);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    p.drawLine(QPointF(30, 192), QPointF(236, 192));

    p.setFont(pictureFont(QStringLiteral("AR PL UMing CN"), 16, true));
    drawShadowed(p, QRectF(30, 198, 240, 24), QStringLiteral("药品、医疗器械广告审查申请"), QColor(235, 242, 250));
    if (variant == TSplashPicture::Variant::Splash) {
        p.setFont(pictureFont(QStringLiteral("DejaVu Sans"), 12, false));
        drawShadowed(p, QRectF(30, 226, 240, 18), TSplashPicture::VersionLine(), QColor(210, 225, 240));
    }
    p.setFont(pictureFont(QStringLiteral("DejaVu Sans"), 10, false));
    p.setPen(QColor(255, 255, 255, 150));
    p.drawText(QRectF(12, TSplashPicture::Height - 22, TSplashPicture::Width - 24, 16),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Kelvo  \u00b7  Tamrel"));
}

} // namespace

QString TSplashPicture::Name()
{
    return productTitle();
}

QString TSplashPicture::VersionLine()
{
    // QStringLiteral needs KELVO_VERSION_TEXT to be a string literal, not a bare number.
    return QStringLiteral("Version ") + QStringLiteral(KELVO_VERSION_TEXT);
}

QImage TSplashPicture::AboutPicture()
{
    return Draw(Variant::About);
}

QImage TSplashPicture::Draw(Variant variant)
{
    // A new QImage holds undefined pixels. The background fills the whole area, so it has to be
    // drawn first.
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(p);
    drawMark(p);
    drawFormSheet(p);
    drawName(p, variant);
    return picture;
}

namespace {

// The stored pixels, without a copy where they are suitably aligned.
QImage storedPicture()
{
    const QResource stored(QString::fromLatin1(TSplashPicture::ResourcePath));
    // A row is 441 * 4 = 1764 bytes and the whole picture 478044. A resource that is absent,
    // compressed or of another size gives a null image, which makes Picture() draw instead.
    constexpr qsizetype rowBytes = qsizetype(TSplashPicture::Width) * 4;
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression
        || stored.size() != rowBytes * TSplashPicture::Height)
        return QImage();
    const uchar *pixels = stored.data();
    // QImage needs 32-bit aligned data when it wraps a foreign buffer. The wrapped pixels belong
    // to the resource, not to the image, so the resource must stay registered while the image is
    // used.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0)
        return QImage(pixels, TSplashPicture::Width, TSplashPicture::Height, rowBytes,
                      TSplashPicture::StoredFormat);
    // Unaligned pixels are copied row by row; memcpy puts no alignment demand on its source.
    QImage copy(TSplashPicture::Width, TSplashPicture::Height, TSplashPicture::StoredFormat);
    for (int y = 0; y < TSplashPicture::Height; ++y)
        std::memcpy(copy.scanLine(y), pixels + y * rowBytes, rowBytes);
    return copy;
}

} // namespace

QImage TSplashPicture::Picture()
{
    // Drawing the name's large glyphs at every start would cost more than
    // the rest of the start-up; the build draws the picture once instead.
    const QImage stored = storedPicture();
    return stored.isNull() ? Draw() : stored;
}
