// Report projects: any file is read or refused with an error, and every page
// of one that reads is painted, with and without its fields.
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "ReportLayout.h"
#include "ReportProject.h"

#include <QImage>
#include <QPainter>

KELVO_FUZZ_APPLICATION_START()

namespace {

int runInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeInput(QStringLiteral("rave.rav"), FuzzSupport::bytesOf(data, size));
    ReportProject project;
    try {
        project = ReportProject::load(path);
    } catch (const KelvoError &) {
        return 0;
    }
    // Long values, so that fields shrink and go on continuation sheets.
    ReportParameters parameters;
    for (const QString &name : project.parameterNames())
        parameters.insert(name, QStringLiteral("申请单位 Applicant 12345\n").repeated(40));
    // A small device whatever the page's size: the painting is what counts.
    QImage image(64, 90, QImage::Format_ARGB32_Premultiplied);
    const ReportLayout unfilled = ReportLayout::prepare(project, ReportParameters());
    const ReportLayout filled = ReportLayout::prepare(project, parameters);
    for (int page = 0; page < project.pageCount() && page < 8; ++page) {
        const QSize pageSize = project.pageSize(page);
        QPainter painter(&image);
        painter.scale(64.0 / qMax(1, pageSize.width()), 90.0 / qMax(1, pageSize.height()));
        filled.paintPage(page, painter);
        unfilled.paintPage(page, painter, false, true);
    }
    const ReportLayout &layout = filled;
    for (int page = 0; page < layout.pageCount() && page < 16; ++page) {
        const QSize pageSize = layout.pageSize(page);
        QPainter painter(&image);
        painter.scale(64.0 / qMax(1, pageSize.width()), 90.0 / qMax(1, pageSize.height()));
        layout.paintPage(page, painter);
    }
    return 0;
}

} // namespace

KELVO_FUZZ_SETTLED_INPUT(runInput)
