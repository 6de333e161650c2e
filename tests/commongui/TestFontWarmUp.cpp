#include "TestRegistry.h"

#include "FontWarmUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

class TestFontWarmUp : public QObject {
    Q_OBJECT
private slots:
    void fillsTheFontDatabase();
    void everyOrderEnds_data();
    void everyOrderEnds();
};

void TestFontWarmUp::fillsTheFontDatabase()
{
    FontWarmUp fonts;
    fonts.applicationReady();
    fonts.wait();
    QVERIFY(!QFontDatabase::families().isEmpty());
    // The GUI thread measures text with the database filled elsewhere.
    QVERIFY(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("数据文件")) > 0);
}

// Every order of the calls a program may make ends: the warm-up thread never
// waits for an application part that is not coming. Each order runs on a
// thread of its own, so that one that hangs fails here instead of stopping
// the whole run.
void TestFontWarmUp::everyOrderEnds_data()
{
    QTest::addColumn<QString>("calls");
    QTest::newRow("destroyed untouched") << "";
    QTest::newRow("wait without the application part") << "w";
    QTest::newRow("wait, then the application part, then wait") << "wrw";
    QTest::newRow("application part, two waits") << "rww";
    QTest::newRow("application part, destroyed without a wait") << "r";
}

void TestFontWarmUp::everyOrderEnds()
{
    QFETCH(QString, calls);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread([calls, ended] {
        {
            FontWarmUp fonts;
            for (QChar call : calls) {
                if (call == QLatin1Char('r'))
                    fonts.applicationReady();
                else
                    fonts.wait();
            }
        }
        *ended = true;
    }).detach();
    QTRY_VERIFY_WITH_TIMEOUT(ended->load(), 30000);
}

static TestRegistry::Add<TestFontWarmUp> registration;

#include "TestFontWarmUp.moc"
