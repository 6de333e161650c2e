#include "KelvoError.h"
#include "LoadView.h"
#include "TPagePictureCache.h"
#include "FormTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestPagePictureCache : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A picture whose left half is red and right half blue.
    QString writeHalves(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < height; ++y)
            for (int x = width / 2; x < width; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        const QString path = m_dir.filePath(name);
        // PNG loses nothing, so the colours can be compared exactly after scaling.
        image.save(path, "PNG");
        return path;
    }

    // Shows the window and paints it with all it holds.
    static void showAndPaint(QWidget &window)
    {
        window.resize(700, 950);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();
    }

    // The label of page P1 in a view built from the example template.
    static QLabel *page(QWidget *panel) { return qobject_cast<QLabel *>(control(panel, QStringLiteral("P1"))); }

private slots:
    // The users are locals and already gone when this runs; an entry still counted here was not
    // released.
    void cleanup() { QCOMPARE(TPagePictureCache::count(), 0); }

    void pictureAtTheShownSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("plain screen") << QSize(640, 903) << qreal(1) << QSize(640, 903);
        QTest::newRow("double density") << QSize(640, 903) << qreal(2) << QSize(1280, 1806);
        // Pixels are size times ratio, rounded: 640 * 1.25 = 800 and 903 * 1.25 = 1128.75, which
        // becomes 1129.
        QTest::newRow("fractional ratio") << QSize(640, 903) << qreal(1.25) << QSize(800, 1129);
        QTest::newRow("smaller than the file") << QSize(20, 10) << qreal(1) << QSize(20, 10);
    }

    void pictureAtTheShownSize()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QString path = writeHalves(QStringLiteral("halves.png"), 64, 90);
        QObject user;
        const QPixmap picture = TPagePictureCache::picture(path, size, ratio, &user);
        QCOMPARE(picture.size(), pixels);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // Computed from the pixels because of that rounding: 1129 / 1.25 is 903.2, not the 903
        // asked for.
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(pixels) / ratio);
        // Stretched, not cut: both halves reach the edges.
        const QImage image = picture.toImage();
        // One sample lies at the bottom left and the other at the top right, so a picture cropped
        // or padded on those sides would show the wrong colour.
        QCOMPARE(QColor(image.pixel(1, pixels.height() - 2)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(pixels.width() - 2, 1)), QColor(0, 0, 255));
        QCOMPARE(TPagePictureCache::count(), 1);
    }

    // Grey pages drawn at a whole multiple of their size are reduced by the
    // mean of each block: every block of the file becomes one pixel of its
    // mean grey. Other sizes are scaled smoothly to the size shown.
    void greyPictureReduced_data()
    {
        QTest::addColumn<QSize>("file");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("byBlocks");
        QTest::newRow("twice the size") << QSize(128, 180) << QSize(64, 90) << true;
        QTest::newRow("three times") << QSize(192, 270) << QSize(64, 90) << true;
        QTest::newRow("twice the width only") << QSize(128, 90) << QSize(64, 90) << false;
        QTest::newRow("no whole multiple") << QSize(131, 181) << QSize(64, 90) << false;
        QTest::newRow("the size itself") << QSize(64, 90) << QSize(64, 90) << false;
    }

    void greyPictureReduced()
    {
        QFETCH(QSize, file);
        QFETCH(QSize, shown);
        QFETCH(bool, byBlocks);
        // Each block of the file (as many pixels across as the factor) has a
        // grey of its own, its pixels spread evenly around it.
        const int factor = qMax(1, file.width() / shown.width());
        const auto blockGrey = [](int bx, int by) { return 20 + 10 * (bx % 7) + 30 * (by % 4); };
        QImage image(file, QImage::Format_Grayscale8);
        for (int y = 0; y < file.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < file.width(); ++x) {
                const int spread = byBlocks ? 2 * (x % factor) - (factor - 1) + 2 * (y % factor) - (factor - 1) : 0;
                line[x] = uchar(blockGrey(x / factor, y / factor) + spread);
            }
        }
        const QString path = m_dir.filePath(QStringLiteral("grey.png"));
        QVERIFY(image.save(path, "PNG"));
        QObject user;
        const QImage picture = TPagePictureCache::picture(path, shown, 1, &user).toImage();
        QCOMPARE(picture.size(), shown);
        if (!byBlocks)
            return;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qGray(pixel) != blockGrey(x, y) || qRed(pixel) != qBlue(pixel))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4").arg(x).arg(y).arg(qGray(pixel)).arg(blockGrey(x, y))));
            }
        }
    }

    // Blocks of uneven pixels: each pixel shown is the block's mean rounded
    // to the nearest grey, from the rows of the file that belong to it.
    void greyBlocksRoundedMean_data()
    {
        QTest::addColumn<int>("factor");
        QTest::newRow("twice the size") << 2;
        QTest::newRow("three times") << 3;
    }

    void greyBlocksRoundedMean()
    {
        QFETCH(int, factor);
        const QSize shown(37, 23);
        QImage image(shown * factor, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x] = uchar((x * 37 + y * y * 11 + (x ^ y) * 5) % 256);
        }
        const QString path = m_dir.filePath(QStringLiteral("uneven.png"));
        QVERIFY(image.save(path, "PNG"));
        QObject user;
        const QImage picture = TPagePictureCache::picture(path, shown, 1, &user).toImage();
        QCOMPARE(picture.size(), shown);
        const int area = factor * factor;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.constScanLine(y * factor + dy)[x * factor + dx];
                const int expected = (sum + area / 2) / area;
                if (qGray(picture.pixel(x, y)) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4").arg(x).arg(y).arg(qGray(picture.pixel(x, y))).arg(expected)));
            }
        }
    }

    void nothingHeldForWhatCannotBeShown_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size");
        QTest::newRow("not a picture") << QByteArray("no picture here") << QSize(640, 903);
        QTest::newRow("empty file") << QByteArray() << QSize(640, 903);
        // The PNG signature and the start of the first chunk, 16 bytes. The explicit length is
        // needed because the zero bytes would otherwise end the string early.
        QTest::newRow("cut-off picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QSize(640, 903);
        // "valid" is a marker that makes the test write a proper picture, leaving the zero width
        // as the sole reason for refusal.
        QTest::newRow("empty page") << QByteArray("valid") << QSize(0, 903);
    }

    void nothingHeldForWhatCannotBeShown()
    {
        QFETCH(QByteArray, content);
        QFETCH(QSize, size);
        QString path = m_dir.filePath(QStringLiteral("bad.png"));
        if (content == "valid")
            path = writeHalves(QStringLiteral("good.png"), 8, 8);
        else
            writeFile(path, content);
        QObject user;
        QVERIFY(TPagePictureCache::picture(path, size, 1, &user).isNull());
        // The user is still alive here, so the zero means that a failure creates no entry at all.
        QCOMPARE(TPagePictureCache::count(), 0);
    }

    void sameFileAndSizeShareOnePicture()
    {
        const QString a = writeHalves(QStringLiteral("a.png"), 32, 32);
        const QString b = writeHalves(QStringLiteral("b.png"), 32, 32);
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        // One page shows one picture: each of the others its own page.
        auto other = std::make_unique<QObject>();
        auto dense = std::make_unique<QObject>(other.get());
        auto ofB = std::make_unique<QObject>(other.get());
        const QSize page(640, 903);
        const QPixmap one = TPagePictureCache::picture(a, page, 1, first.get());
        // The same file named another way is the same picture.
        const QPixmap two = TPagePictureCache::picture(m_dir.path() + QStringLiteral("/./a.png"), page, 1,
                                                       second.get());
        QCOMPARE(one.cacheKey(), two.cacheKey());
        QCOMPARE(TPagePictureCache::count(), 1);
        const QPixmap smaller = TPagePictureCache::picture(a, QSize(320, 451), 1, other.get());
        const QPixmap denser = TPagePictureCache::picture(a, page, 2, dense.release());
        const QPixmap otherFile = TPagePictureCache::picture(b, page, 1, ofB.release());
        QVERIFY(smaller.cacheKey() != one.cacheKey());
        QVERIFY(denser.cacheKey() != one.cacheKey());
        QVERIFY(otherFile.cacheKey() != one.cacheKey());
        QCOMPARE(TPagePictureCache::count(), 4);

        // Held until the last of its users goes.
        other.reset();
        QCOMPARE(TPagePictureCache::count(), 1);
        first.reset();
        QCOMPARE(TPagePictureCache::count(), 1);
        const QPixmap again = TPagePictureCache::picture(a, page, 1, second.get());
        QCOMPARE(again.cacheKey(), one.cacheKey());
        second.reset();
        QCOMPARE(TPagePictureCache::count(), 0);
    }

    // A page asking again at another size (a zoom) lets go of the size it
    // showed; a size another page still shows stays.
    void pageAskingAgainLetsGoOfItsSize()
    {
        const QString a = writeHalves(QStringLiteral("a.png"), 32, 32);
        QObject page;
        QObject beside;
        const QSize full(640, 903);
        const QPixmap shared = TPagePictureCache::picture(a, full, 1, &beside);
        QCOMPARE(TPagePictureCache::picture(a, full, 1, &page).cacheKey(), shared.cacheKey());
        const QPixmap larger = TPagePictureCache::picture(a, full * 1.5, 1, &page);
        QCOMPARE(larger.size(), full * 1.5);
        QCOMPARE(TPagePictureCache::count(), 2);
        TPagePictureCache::picture(a, full * 2, 1, &page);
        QCOMPARE(TPagePictureCache::count(), 2);
        QCOMPARE(TPagePictureCache::picture(a, full, 1, &page).cacheKey(), shared.cacheKey());
        QCOMPARE(TPagePictureCache::count(), 1);
    }

    // A page's picture is decoded when the page first paints: a view built
    // and never shown holds none.
    void pagePictureComesWithTheFirstPaint()
    {
        const QString templatePath = copyExample(m_dir.path());
        QWidget window;
        auto *panel = new QWidget(&window);
        LoadView(templatePath, panel);
        QVERIFY(page(panel));
        QCoreApplication::processEvents();
        QVERIFY(page(panel)->pixmap().isNull());
        QCOMPARE(TPagePictureCache::count(), 0);
        showAndPaint(window);
        QVERIFY(!page(panel)->pixmap().isNull());
        QCOMPARE(page(panel)->pixmap().deviceIndependentSize(), QSizeF(page(panel)->size()));
        QCOMPARE(TPagePictureCache::count(), 1);
    }

    // Documents of one kind: each view's page shows the one decoded picture,
    // which goes with the last of them.
    void viewsOfOneTemplateShareTheirPagePictures()
    {
        const QString templatePath = copyExample(m_dir.path());
        QWidget window;
        auto *first = new QWidget(&window);
        auto *second = new QWidget(&window);
        LoadView(templatePath, first);
        LoadView(templatePath, second);
        QVERIFY(page(first) && page(second));
        showAndPaint(window);
        QVERIFY(!page(first)->pixmap().isNull());
        QCOMPARE(page(first)->pixmap().cacheKey(), page(second)->pixmap().cacheKey());
        QCOMPARE(TPagePictureCache::count(), 1);

        delete first;
        QCOMPARE(TPagePictureCache::count(), 1);
        QVERIFY(!page(second)->pixmap().isNull());
        delete second;
        QCOMPARE(TPagePictureCache::count(), 0);
    }

    // A failed build takes its pictures with it.
    void failedBuildHoldsNoPicture()
    {
        const QString templatePath = copyExample(m_dir.path());
        QByteArray body = readFile(templatePath);
        // The bad control stands after the page in the template, so the build can fail with the
        // page already made. The name starts with a digit.
        body.replace("</view>", "<e type=\"edit\" name=\"1bad\" tag=\"9\"/></view>");
        writeFile(templatePath, body);
        QWidget panel;
        QVERIFY_THROWS_EXCEPTION(KelvoError, LoadView(templatePath, &panel));
        // The panel still exists, so the release must come from the failed build and not from the
        // panel's destruction.
        QCOMPARE(TPagePictureCache::count(), 0);
    }
};

KELVO_REGISTER_TEST(TestPagePictureCache)
#include "TestPagePictureCache.moc"
