/*
 * Compares TAppStyle with Qt's Fusion style pixel by pixel, for a tool bar band and for a tab
 * widget frame. Each data row gives an element, a size and a palette. The slot renders it once
 * with each style through the same lambda, on images that start out alike, and fails at the first
 * pixel that differs.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The style's own drawing of Fusion's band and frame.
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
    QTest::newRow("toolbar band, full width") << "band" << QSize(1280, 30) << false;
    QTest::newRow("toolbar band, narrow and tall") << "band" << QSize(90, 70) << false;
    QTest::newRow("toolbar band, dark palette") << "band" << QSize(640, 28) << true;
    QTest::newRow("tab frame, folder panel") << "frame" << QSize(200, 900) << false;
    QTest::newRow("tab frame, small") << "frame" << QSize(5, 6) << false;
    QTest::newRow("tab frame, dark palette") << "frame" << QSize(300, 400) << true;
}

void TestAppStyle::styleDrawsFusionPixels()
{
    QFETCH(QString, element);
    QFETCH(QSize, size);
    QFETCH(bool, darkPalette);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(fusion);
    TAppStyle ours;
    // setBaseStyle takes ownership of the style it is given, so it gets an instance of its own;
    // passing the one held by the unique_ptr would delete it twice.
    ours.setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    QToolBar *band = window.addToolBar(QStringLiteral("band"));
    auto *tabs = new QTabWidget(&window);
    QPalette palette = fusion->standardPalette();
    if (darkPalette) {
        palette.setColor(QPalette::Window, QColor(53, 57, 61));
        palette.setColor(QPalette::Button, QColor(70, 74, 80));
    }

    auto render = [&](QStyle &style) {
        QImage image(size, QImage::Format_RGB32);
        // Both images start from this colour, so a pixel that one style paints and the other
        // leaves bare shows up as a difference.
        image.fill(QColor(200, 30, 120));
        QPainter painter(&image);
        if (element == QLatin1String("band")) {
            QStyleOptionToolBar option;
            option.initFrom(band);
            // initFrom copies the widget's own palette and rectangle. The row's values must be set
            // after it, or the size and the dark palette would be overwritten.
            option.palette = palette;
            option.rect = image.rect();
            option.state |= QStyle::State_Horizontal;
            option.toolBarArea = Qt::TopToolBarArea;
            option.positionOfLine = QStyleOptionToolBar::OnlyOne;
            style.drawControl(QStyle::CE_ToolBar, &option, &painter, band);
        } else {
            QStyleOptionTabWidgetFrame option;
            option.initFrom(tabs);
            option.palette = palette;
            option.rect = image.rect();
            option.shape = QTabBar::RoundedNorth;
            style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
        }
        return image;
    };
    const QImage expected = render(*fusion);
    const QImage actual = render(ours);
    // QFAIL returns from the slot, so one message is given, for the topmost differing row, with
    // both colours in hexadecimal.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                     .arg(x).arg(y)
                                     .arg(actual.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
}

KELVO_REGISTER_TEST(TestAppStyle)
#include "TestAppStyle.moc"
