#include "TestRegistry.h"

#include "FontWarmUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <QTest>

class TestFontWarmUp : public QObject {
    Q_OBJECT
private slots:
    void fillsTheFontDatabase();
    void waitWithoutApplicationPartEnds();
    void repeatedWaitsAndDestructionAreSafe();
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

void TestFontWarmUp::waitWithoutApplicationPartEnds()
{
    // The thread stops after the system part and never waits for the
    // application: a program that ends early does not hang.
    FontWarmUp fonts;
    fonts.wait();
    fonts.applicationReady();
    fonts.wait();
}

void TestFontWarmUp::repeatedWaitsAndDestructionAreSafe()
{
    {
        FontWarmUp untouched;
    }
    FontWarmUp fonts;
    fonts.applicationReady();
    fonts.wait();
    fonts.wait();
}

static TestRegistry::Add<TestFontWarmUp> registration;

#include "TestFontWarmUp.moc"
