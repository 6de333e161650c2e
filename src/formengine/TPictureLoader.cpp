#include "TPictureLoader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

TPictureLoader *TPictureLoader::start(const QString &path)
{
    auto *loader = new TPictureLoader;
    QThreadPool::globalInstance()->start([loader, path] {
        const QImage image = decode(path);
        // Only this queued call deletes the loader, so it is alive to receive it.
        QMetaObject::invokeMethod(
            loader,
            [loader, image] {
                emit loader->finished(image);
                loader->deleteLater();
            },
            Qt::QueuedConnection);
    });
    return loader;
}

// The file's extension names the picture format, as the open dialog's filter
// promises: a file of another format under a ".jpg" name does not load.
QImage TPictureLoader::decode(const QString &path)
{
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpg")
        format = "jpeg";
    if (format.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && shownSize(size) != size)
        reader.setScaledSize(shownSize(size));
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QSize TPictureLoader::shownSize(const QSize &pictureSize)
{
    if (pictureSize.width() <= MaxShownSide && pictureSize.height() <= MaxShownSide)
        return pictureSize;
    return pictureSize.scaled(MaxShownSide, MaxShownSide, Qt::KeepAspectRatio);
}
