/*
 * Draws a toolbar band or a tab page frame three ways into equal images: by plain Fusion, by
 * TAppStyle over a Fusion of its own, and by calling TFusionFills directly. Fusion's image is the
 * reference that the other two must match pixel for pixel. The data rows choose the shape, the
 * size and the palette, and one pair of style options serves all three drawings, so a difference
 * can only come from the drawing code.
 */
#include "ShellTestSupport.h"
#include "TFusionFills.h"

#include <functional>

using namespace ShellTest;

// The style's own drawing of Fusion's band and frame: with fills, to Fusion's
// pixels. Each row also says whether the fills draw that shape themselves, so
// that a fill path that gives up and leaves it to Fusion is noticed.
class TestAppStyle : public QObject {
    Q_OBJECT
private slots:
    void styleDrawsFusionPixels_data();
    void styleDrawsFusionPixels();
};

void TestAppStyle::styleDrawsFusionPixels_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("darkPalette");
    QTest::addColumn<bool>("filled");
    QTest::newRow("toolbar band, full width") << "band" << QSize(1280, 30) << false << true;
    QTest::newRow("toolbar band, narrow and tall") << "band" << QSize(90, 70) << false << true;
    QTest::newRow("toolbar band, dark palette") << "band" << QSize(640, 28) << true << true;
    QTest::newRow("tab frame, folder panel") << "frame" << QSize(200, 900) << false << true;
    QTest::newRow("tab frame, small") << "frame" << QSize(5, 6) << false << true;
    QTest::newRow("tab frame, dark palette") << "frame" << QSize(300, 400) << true << true;
}

void TestAppStyle::styleDrawsFusionPixels()
{
    QFETCH(QString, element);
    QFETCH(QSize, size);
    QFETCH(bool, darkPalette);
    QFETCH(bool, filled);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(fusion);
    TAppStyle ours;
    // A proxy style takes ownership of its base. It gets a second Fusion here, because the one
    // above is already owned by the unique_ptr and would be deleted twice.
    ours.setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    QToolBar *band = window.addToolBar(QStringLiteral("band"));
    auto *tabs = new QTabWidget(&window);
    QPalette palette = fusion->standardPalette();
    if (darkPalette) {
        palette.setColor(QPalette::Window, QColor(53, 57, 61));
        palette.setColor(QPalette::Button, QColor(70, 74, 80));
    }
    QStyleOptionToolBar bandOption;
    bandOption.initFrom(band);
    bandOption.palette = palette;
    // initFrom copies the palette, rectangle and state of the widget, so the values of the row
    // have to be set after it or they would be overwritten.
    bandOption.rect = QRect(QPoint(0, 0), size);
    bandOption.state |= QStyle::State_Horizontal;
    bandOption.toolBarArea = Qt::TopToolBarArea;
    bandOption.positionOfLine = QStyleOptionToolBar::OnlyOne;
    QStyleOptionTabWidgetFrame frameOption;
    frameOption.initFrom(tabs);
    frameOption.palette = palette;
    frameOption.rect = QRect(QPoint(0, 0), size);
    frameOption.shape = QTabBar::RoundedNorth;
    const bool isBand = element == QLatin1String("band");

    auto render = [&](const std::function<void(QPainter &)> &draw) {
        QImage image(size, QImage::Format_RGB32);
        // Every drawing starts on the same loud colour, which neither palette row sets. A pixel
        // that one way paints and another leaves alone then shows up as a difference.
        image.fill(QColor(200, 30, 120));
        QPainter painter(&image);
        draw(painter);
        return image;
    };
    auto byStyle = [&](QStyle &style) {
        return render([&](QPainter &painter) {
            if (isBand)
                style.drawControl(QStyle::CE_ToolBar, &bandOption, &painter, band);
            else
                style.drawPrimitive(QStyle::PE_FrameTabWidget, &frameOption, &painter, tabs);
        });
    };
    const QImage expected = byStyle(*fusion);
    const QImage actual = byStyle(ours);
    // The path the style takes: the fills draw these shapes themselves.
    bool drawnByFills = false;
    const QImage fills = render([&](QPainter &painter) {
        drawnByFills = isBand ? TFusionFills::drawToolBarBand(fusion.get(), bandOption, &painter, band)
                              : TFusionFills::drawTabPageFrame(fusion.get(), frameOption, &painter, tabs);
    });
    // Checked before the pixels: when the fills decline, their image is only the background and
    // the loop below skips it.
    QCOMPARE(drawnByFills, filled);
    for (const QImage *image : {&actual, &fills}) {
        if (image == &fills && !drawnByFills)
            continue;
        // The first difference ends the row. Pixels are printed as eight hex digits with alpha
        // first, so one that was never painted reads ffc81e78, the background 200, 30, 120.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (image->pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("%1, pixel %2,%3: %4 instead of %5")
                                         .arg(image == &fills ? QStringLiteral("fills") : QStringLiteral("style"))
                                         .arg(x).arg(y)
                                         .arg(image->pixel(x, y), 8, 16)
                                         .arg(expected.pixel(x, y), 8, 16)));
    }
}

KELVO_REGISTER_TEST(TestAppStyle)
#include "TestAppStyle.moc"
