/*
 * Turns one compiled form into its folder of generated files, its sample data and, when asked for,
 * preview pictures. make() empties and recreates the kind's config folder, writes the template,
 * field map and report into it, then the sample under data/, and the previews last. Each step
 * writes into a folder that has to exist by then, so the makeDir() calls come first. An exception
 * from a step ends the run for this kind and leaves the files already written.
 */
#include "FormMaker.h"

#include "FieldMapWriter.h"
#include "KelvoError.h"
#include "PageRenderer.h"
#include "SampleDataWriter.h"
#include "SampleParameters.h"
#include "SamplePicture.h"
#include "TemplateWriter.h"

#include <QDir>

namespace {

// Twice the on-screen size keeps the pages sharp on high-density screens.
const qreal kPictureScale = 2.0;

QString picturePath(const FormKind &kind, const FormMaker::Options &options)
{
    // The installed folder may be given with or without a trailing slash: cleanPath turns
    // "/app/data/" plus "/a.jpg" into "/app/data/a.jpg".
    return QDir::cleanPath(options.installedData + QLatin1Char('/') + kind.pictureName);
}

} // namespace

void FormMaker::makeDir(const QString &path)
{
    // mkpath makes missing parents too and succeeds on a folder that exists, so several kinds can
    // share data/.
    if (!QDir().mkpath(path))
        throw KelvoError(QStringLiteral("%1: the folder cannot be made").arg(path));
}

void FormMaker::make(const FormKind &kind, const Options &options)
{
    const QString folder = options.outDir + QStringLiteral("/config/") + kind.folder;
    // What an earlier run made for this kind goes; nothing stale is staged.
    QDir(folder).removeRecursively();
    makeDir(folder);
    TemplateWriter::write(kind, folder + QLatin1Char('/') + kind.templateName);
    FieldMapWriter::write(kind, folder + QStringLiteral("/dataprint.ini"));
    writeReport(kind, folder);
    writeSample(kind, options);
    if (!options.renderDir.isEmpty())
        writePreviews(kind, options);
}

void FormMaker::writeReport(const FormKind &kind, const QString &folder)
{
    kind.report.save(folder + QStringLiteral("/rave.rav"));
    for (const FormControl &c : kind.controls) {
        if (c.type != QLatin1String("page"))
            continue;
        // Page tags count from 1 and report pages from 0, so tag 1 draws page 0. The parameters
        // can stay empty because fields are not drawn.
        const QImage image = PageRenderer::render(kind.report, c.tag - 1, kPictureScale, {}, true, false);
        PageRenderer::save(image, folder + QLatin1Char('/') + c.bg, true);
    }
}

void FormMaker::writeSample(const FormKind &kind, const Options &options)
{
    if (kind.sampleName.isEmpty())
        return;
    const QString data = options.outDir + QStringLiteral("/data");
    makeDir(data);
    if (!kind.pictureName.isEmpty())
        SamplePicture::write(kind, data + QLatin1Char('/') + kind.pictureName);
    SampleDataWriter::write(kind, data + QLatin1Char('/') + kind.sampleName, picturePath(kind, options), options.savedAt);
}

void FormMaker::writePreviews(const FormKind &kind, const Options &options)
{
    makeDir(options.renderDir);
    // The previews show the picture from where this run drew it.
    const QString picture = options.outDir + QStringLiteral("/data/") + kind.pictureName;
    // The stamp depends only on savedAt, so the preview shows the same six digits as the data file
    // written before it.
    const ReportParameters params = SampleParameters::build(kind, picture, SampleDataWriter::stamp(options.savedAt));
    for (int page = 0; page < kind.report.pageCount(); ++page) {
        const QImage image = PageRenderer::render(kind.report, page, 1.5, params, true, true);
        PageRenderer::save(image, QStringLiteral("%1/%2-page%3.png").arg(options.renderDir, kind.folder).arg(page + 1), false);
    }
}
