#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <limits>

namespace {

// Window systems put each size of a window's icon on the window (on X the
// _NET_WM_ICON property of every window), and task bars and title bars use
// the small ones; the larger pictures come from the installed icon theme
// through the desktop file.
constexpr int LargestWindowIconSide = 64;

// The sizes drawn at build time up to maxSide, read as the PNG they are: a
// reader that may guess the format asks every image plugin Qt has, which
// loads them all.
QIcon iconUpTo(int maxSide)
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/kelvo/icons"));
    for (const QString &size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QImageReader reader(sizes.filePath(size + QStringLiteral("/kelvo.png")), "png");
        reader.setAutoDetectImageFormat(false);
        // The size comes from the file's header; larger pictures are not decoded.
        const QSize side = reader.size();
        if (side.isValid() && qMax(side.width(), side.height()) <= maxSide) {
            const QImage picture = reader.read();
            if (!picture.isNull())
                icon.addPixmap(QPixmap::fromImage(picture));
        }
    }
    return icon;
}

} // namespace

QIcon AppIcon::icon()
{
    return iconUpTo(std::numeric_limits<int>::max());
}

QIcon AppIcon::windowIcon()
{
    return iconUpTo(LargestWindowIconSide);
}

void AppIcon::apply()
{
    QGuiApplication::setWindowIcon(windowIcon());
    // The desktop entry kelvo.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvo"));
}
