/*
 * Decodes a picture file into a QImage and, on failure, works out the reason to show the user.
 * start hands decode to a pool thread and brings the result back as a queued call on the thread
 * that created the loader, which therefore needs a running event loop. Connecting to finished
 * right after start on that thread misses nothing, as the call waits for that loop.
 */
#include "TPictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

TPictureLoader *TPictureLoader::start(const QString &path)
{
    auto *loader = new TPictureLoader;
    QThreadPool::globalInstance()->start([loader, path] {
        QString problem;
        const QImage image = decode(path, &problem);
        // Only this queued call deletes the loader, so it is alive to receive it.
        QMetaObject::invokeMethod(
            loader,
            [loader, image, problem] {
                emit loader->finished(image, problem);
                loader->deleteLater();
            },
            Qt::QueuedConnection);
    });
    return loader;
}

// The file's extension names the picture format, as the open dialog's filter
// promises: a file of another format under a ".jpg" name does not load.
QImage TPictureLoader::decode(const QString &path, QString *problem)
{
    auto failed = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return QImage();
    };
    const QFileInfo info(path);
    // "Scan.JPG" gives "jpg" and then "jpeg", the name imageFormat reports, so the comparison
    // further down does not take two spellings for two formats.
    QByteArray format = info.suffix().toLower().toLatin1();
    if (format == "jpg")
        format = "jpeg";
    if (!info.exists())
        return failed(QStringLiteral("文件不存在"));
    if (!info.isFile())
        return failed(QStringLiteral("这不是文件"));
    if (format.isEmpty())
        return failed(QStringLiteral("文件名没有扩展名，不知道是哪种图片"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("文件无法打开（%1）").arg(file.errorString()));
    QImageReader reader(&file, format);
    // Otherwise the reader could fall back on the content and accept a PNG named ".jpg".
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && shownSize(size) != size)
        reader.setScaledSize(shownSize(size));
    QImage image;
    if (reader.read(&image))
        return image;
    // A read error is reported first: the content tests below would blame the format for it.
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("文件无法读取（%1）").arg(file.errorString()));
    // What the content really is, whatever the name says.
    file.seek(0);
    const QByteArray actual = QImageReader::imageFormat(&file);
    const QString expected = QString::fromLatin1(format).toUpper();
    if (actual.isEmpty())
        return failed(QStringLiteral("文件不是 %1 图片，或者图片已经损坏").arg(expected));
    if (actual != format)
        return failed(QStringLiteral("文件的内容是 %1 图片，不是扩展名所说的 %2 图片")
                          .arg(QString::fromLatin1(actual).toUpper(), expected));
    return failed(QStringLiteral("%1 图片已经损坏或不完整").arg(expected));
}

QSize TPictureLoader::shownSize(const QSize &pictureSize)
{
    if (pictureSize.width() <= MaxShownSide && pictureSize.height() <= MaxShownSide)
        return pictureSize;
    // 8000 x 6000 becomes 4096 x 3072: the longer side takes the limit and the shorter follows in
    // proportion.
    return pictureSize.scaled(MaxShownSide, MaxShownSide, Qt::KeepAspectRatio);
}
