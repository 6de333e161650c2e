/*
 * Compares TFileNameOrder with a QCollator set up for the same locale, which serves as the
 * reference. Fixed pairs pin down single rules, thousands of random names look for disagreements,
 * and a last table states which names takesByTable accepts. Results of compare are reduced to
 * their sign, since only the direction matters.
 */
#include "TestRegistry.h"

#include "TFileNameOrder.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The order itself, straight from the collator.
int collatorOrder(const QLocale &locale, const QString &a, const QString &b)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const int order = collator.compare(a.toCaseFolded(), b.toCaseFolded());
    if (order != 0)
        return order < 0 ? -1 : 1;
    // Names the collator holds equal are settled by code units: a01 and a1 are the same number,
    // and 0 comes before 1, so a01 goes first. Only identical names give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Builds a name of 1 to 8 characters from the generator it is handed, so the same seed gives the
// same names. Of 100 picks, about 50 come from common, 47 from printable ASCII (0x20 to 0x7e, as
// bounded leaves out its upper end) and 3 from beyond.
QString randomName(QRandomGenerator &random)
{
    // Every printable ASCII character, digits and letters more often, and a
    // few characters beyond ASCII.
    static const QString common = QStringLiteral("aAbByYzZ0019 _-.");
    static const QString beyond = QStringLiteral("中药é");
    QString name;
    const int length = 1 + random.bounded(8);
    for (int i = 0; i < length; ++i) {
        const int pick = random.bounded(100);
        if (pick < 50)
            name += common.at(random.bounded(common.size()));
        else if (pick < 97)
            name += QChar(0x20 + random.bounded(0x7f - 0x20));
        else
            name += beyond.at(random.bounded(beyond.size()));
    }
    return name;
}

} // namespace

class TestFileNameOrder : public QObject {
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void agreesWithTheCollator_data();
    void agreesWithTheCollator();
    void tableOnlyForPrintableAscii_data();
    void tableOnlyForPrintableAscii();
};

// order is the expected sign of comparing a with b. Apart from the identical pair, the name that
// sorts first is written first.
void TestFileNameOrder::pairs_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("digits as numbers") << "zh_CN" << "a9.dda" << "a10.dda" << -1;
    QTest::newRow("leading zeros alone: code order") << "zh_CN" << "a01.dda" << "a1.dda" << -1;
    QTest::newRow("leading zeros do not count") << "zh_CN" << "a01b" << "a1c" << -1;
    QTest::newRow("case alone: code order") << "zh_CN" << "A.dda" << "a.dda" << -1;
    QTest::newRow("case ignored") << "en_US" << "a.dda" << "B.dda" << -1;
    QTest::newRow("underscore before digits") << "zh_CN" << "_x" << "0x" << -1;
    QTest::newRow("hyphen before full stop") << "zh_CN" << "drug-ad.jpg" << "drug.dda" << -1;
    QTest::newRow("space first") << "zh_CN" << "a b" << "a_b" << -1;
    QTest::newRow("digits before letters") << "zh_CN" << "a9" << "aa" << -1;
    QTest::newRow("a prefix first") << "zh_CN" << "sample" << "sample-drug" << -1;
    QTest::newRow("the same name") << "zh_CN" << "a.dda" << "a.dda" << 0;
    QTest::newRow("Chinese by its reading") << "zh_CN" << "阿胶.dda" << "北京.dda" << -1;
    QTest::newRow("Chinese before ASCII") << "zh_CN" << "阿胶.dda" << "a.dda" << -1;
    // Danish sorts aa like the letter å, at the end of the alphabet, so this row fails if the
    // locale is ignored.
    QTest::newRow("Danish: aa after z") << "da_DK" << "z.dda" << "aa.dda" << -1;
}

void TestFileNameOrder::pairs()
{
    QFETCH(QString, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const TFileNameOrder names{QLocale(locale)};
    QCOMPARE(sign(names.compare(a, b)), order);
    // Swapped arguments must give the opposite sign, as sorting needs a consistent order.
    QCOMPARE(sign(names.compare(b, a)), -order);
    // Holds the row's expected value against the collator too, so a wrong row cannot pass.
    QCOMPARE(collatorOrder(QLocale(locale), a, b), order);
}

void TestFileNameOrder::agreesWithTheCollator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("zh_CN") << "zh_CN";
    QTest::newRow("zh_TW") << "zh_TW";
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
}

// Names of every kind, compared by the table where it applies: the very order
// the collator gives.
void TestFileNameOrder::agreesWithTheCollator()
{
    QFETCH(QString, locale);
    const TFileNameOrder names{QLocale(locale)};
    // The fixed seed repeats the same names on each run, so a reported mismatch can be reproduced.
    QRandomGenerator random(20261221);
    for (int i = 0; i < 4000; ++i) {
        const QString a = randomName(random);
        // About one name in four is the upper case of its partner, such as ab and AB; independent
        // names would seldom reach the tie-break on case.
        const QString b = random.bounded(4) == 0 ? a.toUpper() : randomName(random);
        const int expected = collatorOrder(QLocale(locale), a, b);
        if (sign(names.compare(a, b)) != expected)
            QFAIL(qPrintable(QStringLiteral("\"%1\" against \"%2\": %3, the collator %4")
                                 .arg(a, b)
                                 .arg(names.compare(a, b))
                                 .arg(expected)));
    }
}

// byTable tells whether takesByTable must accept the name. Both name and locale count: a.dda is
// plain ASCII, yet refused under de_DE. The digit rows mark the limit on a run: 100 digits are
// accepted, 101 are not.
void TestFileNameOrder::tableOnlyForPrintableAscii_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byTable");
    QTest::newRow("sample name") << "zh_CN" << "sample-drug.dda" << true;
    QTest::newRow("every printable character")
        << "en_US" << QString::fromLatin1(" !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~") << true;
    QTest::newRow("Chinese") << "zh_CN" << "申请1.dda" << false;
    QTest::newRow("accent") << "en_US" << "café" << false;
    QTest::newRow("control character") << "zh_CN" << "a\tb" << false;
    QTest::newRow("a hundred digits") << "zh_CN" << QString(100, QLatin1Char('7')) << true;
    QTest::newRow("a longer digit run") << "zh_CN" << QString(101, QLatin1Char('7')) << false;
    QTest::newRow("German") << "de_DE" << "a.dda" << false;
}

void TestFileNameOrder::tableOnlyForPrintableAscii()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(bool, byTable);
    QCOMPARE(TFileNameOrder(QLocale(locale)).takesByTable(name), byTable);
}

KELVO_REGISTER_TEST(TestFileNameOrder)

#include "TestFileNameOrder.moc"
