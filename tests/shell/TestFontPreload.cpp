#include "TestRegistry.h"

#include "TFontPreload.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
static QStringList threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Destroyed at once, even while its thread still reads the fonts, it has
// ended that thread: none is left running into the application's end.
void TestFontPreload::endsWhenDestroyedAtOnce()
{
    int seen = 0;
    for (int i = 0; i < 5; ++i) {
        const QStringList before = threads();
        QStringList started;
        {
            const TFontPreload fonts;
            for (const QString &thread : threads())
                if (!before.contains(thread))
                    started << thread;
        }
        seen += int(started.size());
        for (const QString &thread : started)
            QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/self/task/") + thread), qPrintable(thread));
    }
    // The thread was there to be seen at least once.
    QVERIFY(seen > 0);
}

KELVO_REGISTER_TEST(TestFontPreload)

#include "TestFontPreload.moc"
