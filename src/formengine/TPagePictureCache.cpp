#include "TPagePictureCache.h"

#include "HalfGreyPng.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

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

// A grey picture a whole number of times the size shown, reduced by the
// mean of each block of pixels: the pages are drawn at twice their size, and
// this spares the smooth scaling's copy of the whole picture in 32 bits.
QImage reducedGrey(const QImage &image, const QSize &pixels)
{
    const int factor = image.width() / pixels.width();
    QImage reduced(pixels, QImage::Format_Grayscale8);
    if (reduced.isNull())
        return reduced;
    const int area = factor * factor;
    std::vector<int> sums(size_t(pixels.width()));
    for (int y = 0; y < pixels.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const uchar *in = image.constScanLine(y * factor + dy);
            for (int x = 0; x < pixels.width(); ++x) {
                for (int dx = 0; dx < factor; ++dx)
                    sums[size_t(x)] += in[x * factor + dx];
            }
        }
        uchar *out = reduced.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x)
            out[x] = uchar((sums[size_t(x)] + area / 2) / area);
    }
    return reduced;
}

bool reducesByBlocks(const QImage &image, const QSize &pixels)
{
    if (image.format() != QImage::Format_Grayscale8 || pixels.isEmpty())
        return false;
    const int factor = image.width() / pixels.width();
    return factor >= 2 && image.width() == factor * pixels.width() && image.height() == factor * pixels.height();
}

// The pictures as their files hold them, once a page asks for one at a
// second size (a zoom): further sizes are made from it instead of decoding
// the file again. Kept while a picture of the file is held.
QHash<QString, QImage> &sources()
{
    static QHash<QString, QImage> held;
    return held;
}

bool heldAtAnotherSize(const QString &path, const QSize &pixels)
{
    for (auto it = pictures().cbegin(); it != pictures().cend(); ++it)
        if (it.key().path == path && it.key().pixels != pixels)
            return true;
    return false;
}

QImage readPicture(const QString &path, const QSize &pixels)
{
    const auto source = sources().constFind(path);
    if (source != sources().cend())
        return *source;
    QImageReader reader(path);
    // JPEG decodes straight at the smaller size; the others are read whole
    // and reduced here.
    if (reader.format() == "jpeg") {
        reader.setScaledSize(pixels);
        return reader.read();
    }
    QImage whole = reader.read();
    if (!whole.isNull() && heldAtAnotherSize(path, pixels))
        sources().insert(path, whole);
    return whole;
}

// `early`: the picture read ahead at these pixels, or null.
QPixmap decode(const QString &path, const QSize &pixels, qreal ratio, QImage early)
{
    // A pipe would hold the window until someone writes to it.
    if (RegularFile::isSpecial(path))
        return QPixmap();
    // The usual page picture is reduced as it is read, without its whole;
    // a file held, or to be held, whole for a zoom goes the general way.
    QImage image;
    if (!sources().contains(path) && !heldAtAnotherSize(path, pixels))
        image = early.size() == pixels ? std::move(early) : HalfGreyPng::read(path, pixels);
    if (image.isNull())
        image = readPicture(path, pixels);
    if (image.isNull())
        return QPixmap();
    if (reducesByBlocks(image, pixels))
        image = reducedGrey(image, pixels);
    else if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap picture = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QPixmap held(const QString &path, const QSize &size, qreal ratio, QObject *user, QImage early);

bool heldAnywhere(const QString &path)
{
    for (auto it = pictures().cbegin(); it != pictures().cend(); ++it)
        if (it.key().path == path)
            return true;
    return false;
}

// The files being read ahead, or read and not yet shown: one page each, so
// that documents opened one after another, hidden before they paint, do not
// each hold a picture of their own.
QSet<QString> &readingAhead()
{
    static QSet<QString> files;
    return files;
}

bool readsAhead(const QLabel *page, const QString &file)
{
    const QScreen *screen = page->screen();
    if (!screen || page->y() >= screen->availableGeometry().height() || page->size().isEmpty())
        return false;
    return !heldAnywhere(file) && !readingAhead().contains(file) && !RegularFile::isSpecial(file);
}

// Sets a page's picture as the page paints for the first time, then goes.
// The pages of a view that start within the screen's height are read ahead,
// each on a thread of its own, while the rest of the view is built, unless a
// document of their kind holds their picture already.
class PictureOnFirstPaint : public QObject {
public:
    PictureOnFirstPaint(QLabel *page, const QString &path) : QObject(page), m_path(path)
    {
        page->installEventFilter(this);
        const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (!readsAhead(page, file))
            return;
        readingAhead().insert(file);
        m_aheadFile = file;
        const QSize pixels = (QSizeF(page->size()) * page->devicePixelRatioF()).toSize();
        m_early = std::async(std::launch::async, [file, pixels] { return HalfGreyPng::read(file, pixels); });
    }

    ~PictureOnFirstPaint() override { readingAhead().remove(m_aheadFile); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *page = static_cast<QLabel *>(watched);
        page->removeEventFilter(this);
        QImage early = m_early.valid() ? m_early.get() : QImage();
        readingAhead().remove(std::exchange(m_aheadFile, QString()));
        const QPixmap picture = held(m_path, page->size(), page->devicePixelRatioF(), page, std::move(early));
        if (!picture.isNull())
            page->setPixmap(picture);
        deleteLater();
        return false;
    }

private:
    QString m_path;
    std::future<QImage> m_early;
    QString m_aheadFile;
};

void release(const Key &key)
{
    const auto it = pictures().find(key);
    if (it == pictures().end() || --it->users > 0)
        return;
    pictures().erase(it);
    for (auto other = pictures().cbegin(); other != pictures().cend(); ++other)
        if (other.key().path == key.path)
            return;
    sources().remove(key.path);
}

// What each user holds: one picture (a page shows one at a time).
QHash<const QObject *, Key> &holders()
{
    static QHash<const QObject *, Key> held;
    return held;
}

QPixmap held(const QString &path, const QSize &size, qreal ratio, QObject *user, QImage early)
{
    if (size.isEmpty() || ratio <= 0)
        return QPixmap();
    const Key key{QDir::cleanPath(QFileInfo(path).absoluteFilePath()), (QSizeF(size) * ratio).toSize(), ratio};
    auto it = pictures().find(key);
    if (it == pictures().end()) {
        QPixmap decoded = decode(key.path, key.pixels, ratio, std::move(early));
        if (decoded.isNull())
            return QPixmap();
        it = pictures().insert(key, Entry{std::move(decoded), 0});
    }
    const QPixmap picture = it->picture;
    const auto held = holders().find(user);
    if (held == holders().end()) {
        ++it->users;
        holders().insert(user, key);
        QObject::connect(user, &QObject::destroyed, [user] {
            const auto last = holders().find(user);
            if (last == holders().end())
                return;
            const Key lastKey = *last;
            holders().erase(last);
            release(lastKey);
        });
    } else if (!(*held == key)) {
        // The user's picture at another size: this one is taken before the
        // other is let go, so that a picture both share stays decoded.
        ++it->users;
        const Key previous = *held;
        *held = key;
        release(previous);
    }
    return picture;
}

} // namespace

QPixmap TPagePictureCache::picture(const QString &path, const QSize &size, qreal ratio, QObject *user)
{
    return held(path, size, ratio, user, QImage());
}

int TPagePictureCache::count()
{
    return int(pictures().size());
}

void TPagePictureCache::showWhenPainted(QLabel *page, const QString &path)
{
    new PictureOnFirstPaint(page, path);
}
