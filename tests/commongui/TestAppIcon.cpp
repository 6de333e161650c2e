/*
 * Checks the program's icon twice: as drawn at the usual desktop sizes, and as the windows show it
 * once AppIcon::apply has set it for the application. That setting is shared by the whole process,
 * so cleanup clears it after each test.
 */
#include "TestRegistry.h"

#include "AppIcon.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class TestAppIcon : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setWindowIcon(QIcon()); }

    void everyDesktopSizeDrawn();
    void everyWindowShowsIt();
};

void TestAppIcon::everyDesktopSizeDrawn()
{
    const QIcon icon = AppIcon::icon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // A clear corner and a painted centre tell a drawn shape from both an empty image and a
        // filled square.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) > 0);
    }
}

void TestAppIcon::everyWindowShowsIt()
{
    AppIcon::apply();
    // The ratio of 1.0 keeps the image at 32 by 32 pixels on a high-density screen too.
    const QImage expected = AppIcon::icon().pixmap(QSize(32, 32), 1.0).toImage();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // Document windows drew Qt's logo in their title bar before.
    QMdiSubWindow *document = area->addSubWindow(new QWidget);
    QDialog dialog(&main);
    // The casts give the list one element type, which a braced list needs for its type to be
    // deduced.
    for (QWidget *window : {static_cast<QWidget *>(&main), static_cast<QWidget *>(document), static_cast<QWidget *>(&dialog)}) {
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->windowIcon().pixmap(QSize(32, 32), 1.0).toImage(), expected);
    }
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("kelvo"));
    // Each window carries every size of its icon to the window system: the
    // large ones, which only the icon theme's launchers use, stay out.
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(64, 64)));
    for (const QSize &size : sizes)
        QVERIFY2(size.width() <= 64 && size.height() <= 64, qPrintable(QString::number(size.width())));
}

KELVO_REGISTER_TEST(TestAppIcon)

#include "TestAppIcon.moc"
