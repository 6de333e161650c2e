#include "TestRegistry.h"

#include "TFontPreload.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

// The threads of this process that the font reading started, by the name it
// gives its thread.
static QStringList fontThreads()
{
    QStringList found;
    const QString tasks = QStringLiteral("/proc/self/task/");
    for (const QString &thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + thread + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == TFontPreload::ThreadName)
            found << thread;
    }
    return found;
}

// Destroyed at once, even while its thread still reads the fonts, it has
// ended that thread: none is left running into the application's end.
void TestFontPreload::endsWhenDestroyedAtOnce()
{
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        {
            const TFontPreload fonts;
            seen = !fontThreads().isEmpty();
        }
        QCOMPARE(fontThreads(), QStringList());
    }
    if (!seen)
        QSKIP("the thread ended each time before it could be seen");
}

KELVO_REGISTER_TEST(TestFontPreload)

#include "TestFontPreload.moc"
