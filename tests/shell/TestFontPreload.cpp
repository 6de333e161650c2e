#include "TestRegistry.h"

#include "TFontPreload.h"

#include <QApplication>
#include <QDir>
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

// The threads of this process, as the system lists them.
static int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Destroyed at once, even while the thread still reads the fonts, it has
// ended its thread: none is left running into the application's end.
void TestFontPreload::endsWhenDestroyedAtOnce()
{
    const int before = threadCount();
    for (int i = 0; i < 3; ++i) {
        const TFontPreload fonts;
        QCOMPARE(threadCount(), before + 1);
    }
    QCOMPARE(threadCount(), before);
}

KELVO_REGISTER_TEST(TestFontPreload)

#include "TestFontPreload.moc"
