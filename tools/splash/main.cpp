// kelvo_splashmaker <out>: draws the built-in splash picture once and writes
// its pixels as they lie in memory (TSplashPicture::StoredFormat, row after
// row, no header), so that the programs show it without decoding anything.
#include "TSplashPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Fonts and painting need a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo_splashmaker <out>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage picture = TSplashPicture::Draw().convertToFormat(TSplashPicture::StoredFormat);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "kelvo_splashmaker: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    const qsizetype rowBytes = qsizetype(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        file.write(reinterpret_cast<const char *>(picture.constScanLine(y)), rowBytes);
    if (!file.commit()) {
        std::fprintf(stderr, "kelvo_splashmaker: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
