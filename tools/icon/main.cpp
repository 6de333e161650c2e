// kelvo_iconmaker <icon.svg> <out folder> <size>...
// Renders the application icon at each size to <out>/<size>x<size>/kelvo.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Exits with 2 for wrong arguments or a bad size, and 1 for an unreadable SVG or a failed write.
// Sizes are checked one by one inside the loop, so the icons of sizes before a bad one are already
// on disk.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fputs("usage: kelvo_iconmaker <icon.svg> <out folder> <size>...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(args.at(0));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "kelvo_iconmaker: %s is not a valid SVG picture\n", qPrintable(args.at(0)));
        return 1;
    }
    for (const QString &sizeText : args.mid(2)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        // "48" passes; "0", "-16", "1025" and "48px" are refused.
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "kelvo_iconmaker: %s is no icon size\n", qPrintable(sizeText));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so without this the icon's background would be
        // noise.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // The painter must let go of the image before it is saved.
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2").arg(args.at(1)).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/kelvo.png"))) {
            std::fprintf(stderr, "kelvo_iconmaker: cannot write %s/kelvo.png\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
