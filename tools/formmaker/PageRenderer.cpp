/*
 * Paints one report page into an in-memory picture and writes pictures out as PNG, throwing when
 * the write fails.
 */
#include "PageRenderer.h"

#include "KelvoError.h"
#include "ReportLayout.h"

#include <QPainter>

QImage PageRenderer::render(const ReportProject &project, int page, qreal scale, const ReportParameters &parameters,
                            bool drawStatic, bool drawFields)
{
    const QSize size = project.pageSize(page);
    QImage image(qRound(size.width() * scale), qRound(size.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter works in page units and the scale turns them into pixels: a page 1000 wide at
    // 0.5 fills a 500 pixel image.
    painter.scale(scale, scale);
    ReportLayout::prepare(project, parameters).paintPage(page, painter, drawStatic, drawFields);
    painter.end();
    return image;
}

void PageRenderer::save(const QImage &image, const QString &path, bool grey)
{
    // Line art: grey scale PNG stays sharp and small.
    if (!(grey ? image.convertToFormat(QImage::Format_Grayscale8) : image).save(path, "PNG"))
        throw KelvoError(QStringLiteral("%1: the picture cannot be written").arg(path));
}
