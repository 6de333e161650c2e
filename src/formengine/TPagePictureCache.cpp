/*
 * Shares decoded pictures through one hash, keyed by path, pixel size and ratio. A request that
 * misses decodes the file and stores the result; hit or miss, it adds a user and ties a release to
 * that user's destruction. The release that brings the count to zero erases the entry.
 */
#include "TPagePictureCache.h"

#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QObject>

namespace {

struct Key {
    QString path;
    QSize pixels;
    qreal ratio;

    bool operator==(const Key &other) const
    {
        return path == other.path && pixels == other.pixels && ratio == other.ratio;
    }
};

// Must cover the fields operator== compares, or equal keys could land in different places.
size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.path, key.pixels.width(), key.pixels.height(), key.ratio);
}

struct Entry {
    QPixmap picture;
    // Counts successful requests, not distinct objects: a user asking twice is also released
    // twice.
    int users = 0;
};

QHash<Key, Entry> &pictures()
{
    static QHash<Key, Entry> held;
    return held;
}

QPixmap decode(const QString &path, const QSize &pixels, qreal ratio)
{
    // A pipe would hold the window until someone writes to it.
    if (RegularFile::isSpecial(path))
        return QPixmap();
    QImageReader reader(path);
    // Formats that can (JPEG) decode straight at the smaller size.
    reader.setScaledSize(pixels);
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap picture = QPixmap::fromImage(std::move(image));
    // At ratio 2 a 640 x 903 page is decoded at 1280 x 1806 pixels, and this makes it draw at 640
    // x 903 again.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void release(const Key &key)
{
    const auto it = pictures().find(key);
    if (it != pictures().end() && --it->users <= 0)
        pictures().erase(it);
}

} // namespace

QPixmap TPagePictureCache::picture(const QString &path, const QSize &size, qreal ratio, QObject *user)
{
    if (size.isEmpty() || ratio <= 0)
        return QPixmap();
    // The cleaned absolute path lets different spellings of one path share an entry.
    const Key key{QDir::cleanPath(QFileInfo(path).absoluteFilePath()), (QSizeF(size) * ratio).toSize(), ratio};
    auto it = pictures().find(key);
    if (it == pictures().end()) {
        QPixmap decoded = decode(key.path, key.pixels, ratio);
        if (decoded.isNull())
            return QPixmap();
        // Starts at 0 because the increment below counts the first user too.
        it = pictures().insert(key, Entry{std::move(decoded), 0});
    }
    ++it->users;
    QObject::connect(user, &QObject::destroyed, [key] { release(key); });
    return it->picture;
}

int TPagePictureCache::count()
{
    return int(pictures().size());
}
