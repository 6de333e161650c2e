#include "TPictureLoader.h"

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

QImage TPictureLoader::decode(const QString &path)
{
    QImageReader reader(path);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}
