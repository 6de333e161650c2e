// kelvo_picturemaker <splash out>: draws the splash picture
// (TSplashPicture::Draw() in TSplashPicture::StoredFormat) once, when the
// program is built, and writes its pixels as they lie in memory, row after row
// and without a header, so that the program shows it without drawing its
// large glyphs at start-up.
#include "TSplashPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool writeImages(const QString &path, const QList<QImage> &images)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "kelvo_picturemaker: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    for (const QImage &image : images) {
        const qsizetype rowBytes = qsizetype(image.width()) * 4;
        for (int y = 0; y < image.height(); ++y)
            file.write(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    }
    if (!file.commit()) {
        std::fprintf(stderr, "kelvo_picturemaker: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and painting need a GUI application, never a display; a build
    // without a session has no runtime folder either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo_picturemaker <splash out>\n");
        return 2;
    }
    const QImage splash = TSplashPicture::Draw().convertToFormat(TSplashPicture::StoredFormat);
    return writeImages(QString::fromLocal8Bit(argv[1]), {splash}) ? 0 : 1;
}
