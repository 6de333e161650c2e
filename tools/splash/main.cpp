// kelvo_picturemaker <splash out> <commands out>: draws the built-in pictures
// once, when the program is built, and writes their pixels as they lie in
// memory, row after row and without a header, so that the programs show them
// without decoding or drawing anything at start-up:
//   splash:   TSplashPicture::Draw() in TSplashPicture::StoredFormat;
//   commands: every TCommandIcon glyph in each of TCommandIcon::StoredModes,
//             TCommandIcon::StoredSide square, premultiplied ARGB32.
#include "TCommandIcon.h"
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

QList<QImage> commandPictures()
{
    QList<QImage> pictures;
    constexpr int side = TCommandIcon::StoredSide;
    for (int glyph = 0; glyph < TCommandIcon::GlyphCount; ++glyph) {
        TCommandIcon engine{TCommandIcon::Glyph(glyph)};
        for (const QIcon::Mode mode : TCommandIcon::StoredModes) {
            QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            engine.paint(&painter, QRect(0, 0, side, side), mode, QIcon::Off);
            painter.end();
            pictures << picture;
        }
    }
    return pictures;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvo_picturemaker <splash out> <commands out>\n");
        return 2;
    }
    const QImage splash = TSplashPicture::Draw().convertToFormat(TSplashPicture::StoredFormat);
    if (!writeImages(QString::fromLocal8Bit(argv[1]), {splash})
        || !writeImages(QString::fromLocal8Bit(argv[2]), commandPictures()))
        return 1;
    return 0;
}
