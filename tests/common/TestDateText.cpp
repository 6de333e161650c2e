/*
 * Checks DateText against fixed texts: dates to text and back, and the removal of the zone from a
 * time format. The two table-driven tests get their rows from the _data slot of the same name,
 * which Qt Test runs first, and fetch the columns by name. The expected texts of the formatting
 * test depend on the locale the tests run in.
 */
#include "TestRegistry.h"

#include "DateText.h"

#include <QTest>
#include <QTime>

// The test programs run in the en_US locale (TestRegistry::isolate): short format "M/d/yy",
// long time format "h:mm:ss AP t".
class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void formats();
    void fromText_data();
    void fromText();
    void withoutZone_data();
    void withoutZone();
};

void TestDateText::formats()
{
    // The two-digit year of the locale's short format is expected as four digits, so the text
    // keeps the century.
    QCOMPARE(DateText::shortDateFormat(), QStringLiteral("M/d/yyyy"));
    QCOMPARE(DateText::toText(QDate(2024, 3, 5)), QStringLiteral("3/5/2024"));
    QCOMPARE(DateText::toText(QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
    QCOMPARE(DateText::toText(QDate()), QString());
    QCOMPARE(DateText::longTimeText(QTime(13, 4, 5)), QStringLiteral("1:04:05 PM"));
}

void TestDateText::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("short format") << "3/5/2024" << QDate(2024, 3, 5);
    QTest::newRow("short format, two digits") << "03/05/2024" << QDate(2024, 3, 5);
    QTest::newRow("dashes") << "2024-3-5" << QDate(2024, 3, 5);
    QTest::newRow("dashes, two digits") << "2024-03-05" << QDate(2024, 3, 5);
    QTest::newRow("slashes") << "2024/12/31" << QDate(2024, 12, 31);
    QTest::newRow("dots") << "2024.1.9" << QDate(2024, 1, 9);
    QTest::newRow("chinese") << "2024年3月5日" << QDate(2024, 3, 5);
    QTest::newRow("blanks around") << " 2024-3-5 " << QDate(2024, 3, 5);
    // From here on the text gives no valid date; QDate() is the invalid one, and two invalid dates
    // compare equal.
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("words") << "tomorrow" << QDate();
    QTest::newRow("month 13") << "2024-13-1" << QDate();
    QTest::newRow("30 February") << "2024-2-30" << QDate();
    QTest::newRow("mixed separators") << "2024-3/5" << QDate();
    QTest::newRow("trailing text") << "2024-3-5x" << QDate();
}

void TestDateText::fromText()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(DateText::fromText(text), date);
}

void TestDateText::withoutZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("stripped");
    // The rows amount to this rule: a t or run of t standing alone shrinks, with the blanks around
    // it, to one blank, and blanks at the ends are dropped. So "HH:mm  t  ss" gives "HH:mm ss",
    // while in "[t]" the blank stays between the brackets.
    QTest::newRow("zone last") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("long zone name") << "HH:mm:ss tttt" << "HH:mm:ss";
    QTest::newRow("zone between, blanks become one") << "HH:mm  t  ss" << "HH:mm ss";
    QTest::newRow("quoted t kept") << "HH 't' mm t" << "HH 't' mm";
    QTest::newRow("quoted word kept") << "h:mm:ss AP 'at' t" << "h:mm:ss AP 'at'";
    QTest::newRow("t inside a word kept") << "ttHH:mm at" << "ttHH:mm at";
    QTest::newRow("beside other scripts") << "H時mm分ss秒 t" << "H時mm分ss秒";
    QTest::newRow("in brackets") << "Bh:mm:ss [t]" << "Bh:mm:ss [ ]";
    QTest::newRow("no zone") << "HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("only a zone") << "t" << "";
}

void TestDateText::withoutZone()
{
    QFETCH(QString, format);
    QFETCH(QString, stripped);
    QCOMPARE(DateText::withoutZone(format), stripped);
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file, not
// in a header.
KELVO_REGISTER_TEST(TestDateText)

#include "TestDateText.moc"
