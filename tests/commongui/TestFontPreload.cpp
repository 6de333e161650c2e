#include "TestRegistry.h"

#include "TFontPreload.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

class TestFontPreload : public QObject {
    Q_OBJECT
private slots:
    void textMeasuresTheSameWhileFontsAreRead();
    void endsWhenDestroyedAtOnce();
};

// The GUI thread measures text while the thread may still be filling the
// database: it waits for it and measures what it measures without it.
void TestFontPreload::textMeasuresTheSameWhileFontsAreRead()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    const QString text = QStringLiteral("数据文件 Data 123");
    int during = 0;
    {
        const TFontPreload fonts;
        during = QFontMetrics(font).horizontalAdvance(text);
    }
    QVERIFY(!QFontDatabase::families().isEmpty());
    QVERIFY(during > 0);
    QCOMPARE(QFontMetrics(font).horizontalAdvance(text), during);
}

void TestFontPreload::endsWhenDestroyedAtOnce()
{
    for (int i = 0; i < 3; ++i)
        const TFontPreload fonts;
    QVERIFY(!QFontDatabase::families().isEmpty());
}

KELVO_REGISTER_TEST(TestFontPreload)

#include "TestFontPreload.moc"
