/*
 * Draws the sample advertisement in layers, from a gradient background through a panel and a disc
 * to the texts, and saves it as JPEG. The product and manufacturer names come from the sample
 * values of the kind's own controls, so the picture agrees with the sample form.
 */
#include "SamplePicture.h"

#include "KelvoError.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The first control that feeds the parameter decides, even if its sample is empty; without such a
// control the result is empty and that text is simply left out.
QString sampleOf(const FormKind &kind, const QString &param)
{
    for (const FormControl &c : kind.controls) {
        if (c.param == param)
            return c.sample;
    }
    return QString();
}

QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("宋体"));
    // Pixel sizes keep the text in proportion to the fixed 720 by 480 canvas, whatever the image's
    // resolution setting.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

void SamplePicture::write(const FormKind &kind, const QString &path)
{
    QImage image(720, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(0xe8, 0xf4, 0xfb));
    sky.setColorAt(1, QColor(0x9c, 0xcb, 0xe6));
    // A new QImage holds undefined pixels, so the gradient has to cover the whole area before
    // anything else is drawn.
    p.fillRect(image.rect(), sky);

    p.setPen(Qt::NoPen);
    // An alpha of 200 out of 255 lets some of the gradient show through the panel.
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(40, 40, 640, 300), 24, 24);
    p.setBrush(QColor(0xf3, 0x9c, 0x12));
    p.drawEllipse(QPointF(600, 120), 56, 56);

    // Kinds with this extension join two names without a separator; the others have one product
    // name.
    const QString product = kind.extension == QLatin1String(".dda")
        ? sampleOf(kind, QStringLiteral("TradeName")) + sampleOf(kind, QStringLiteral("GenericName"))
        : sampleOf(kind, QStringLiteral("ProductName"));
    p.setPen(QColor(0x1a, 0x4b, 0x7a));
    p.setFont(font(44, true));
    p.drawText(QRectF(70, 80, 480, 80), Qt::AlignLeft | Qt::AlignVCenter, product);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.setFont(font(24, false));
    p.drawText(QRectF(70, 170, 560, 120), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               sampleOf(kind, QStringLiteral("Manufacturer")) + QStringLiteral("\n请仔细阅读说明书并按说明使用"));

    p.setPen(Qt::white);
    p.setFont(font(22, true));
    p.drawText(QRectF(0, 370, 720, 40), Qt::AlignCenter, QStringLiteral("示例广告样稿 · 全部内容均为虚构"));
    p.setFont(font(16, false));
    p.drawText(QRectF(0, 410, 720, 30), Qt::AlignCenter, QStringLiteral("仅用于演示软件功能，不代表任何真实产品或企业"));
    p.end();
    if (!image.save(path, "JPEG", 90))
        throw KelvoError(QStringLiteral("%1: the picture cannot be written").arg(path));
}
