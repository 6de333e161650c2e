/*
 * Checks the rules for the applicant details through plain function calls: which texts a field
 * accepts, which characters cannot be stored, and under which key of the ini file a detail is
 * kept. Three of the tests are tables: a _data slot lists the rows, and Qt Test runs the slot of
 * the same name once for each row. In the two tables about messages, an empty expected message
 * means that the text passes. The tests that need a file path take it from a temporary folder of
 * their own, so they share no state.
 */
#include "IniFile.h"
#include "OptionsTestSupport.h"
#include "TApplicantInfo.h"
#include "TOptionFieldCheck.h"
#include "TestRegistry.h"

#include <QFile>
#include <QtTest>

// The field checks and the two-level storage of the applicant details,
// without a window.
class TestOptionChecks : public QObject {
    Q_OBJECT
private slots:
    void fieldChecks_data();
    void fieldChecks();
    void unstorableText_data();
    void unstorableText();
    void valueKeys_data();
    void valueKeys();
    void bothNameKeysAndTheSharedNullKey();
    void failedWriteEndsTheWriting();
};

void TestOptionChecks::fieldChecks_data()
{
    using K = TOptionFieldCheck::Kind;
    // The names and types of these columns must match the QFETCH lines of fieldChecks(), which
    // look the values up by name.
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString tooLong = QStringLiteral("电子邮件过长!\n电子邮件地址最多100个字节（一个汉字计2个字节）。");
    const QString badMail = QStringLiteral("电子邮件格式不合法，请重新输入!\n电子邮件地址须含有“@”和“.”，例如 name@example.com。");
    const QString zipLength = QStringLiteral("邮政编码长度不合法,只能是6位!\n邮政编码为6位数字，例如 100032。");
    const QString zipDigits = QStringLiteral("邮政编码不合法,包含非法字符,只能包含数字0至9!\n邮政编码为6位数字0至9，例如 100032。");
    QTest::newRow("empty e-mail passes") << K::Email << QString() << QString();
    QTest::newRow("e-mail without dot") << K::Email << QStringLiteral("info@example") << badMail;
    QTest::newRow("e-mail without at") << K::Email << QStringLiteral("info.example.com") << badMail;
    QTest::newRow("dot and at in any order") << K::Email << QStringLiteral(".x@") << QString();
    // 4 characters and 96 more make exactly 100 bytes, the longest address that passes.
    QTest::newRow("e-mail of 100 bytes") << K::Email << QStringLiteral("a@b.") + QString(96, QLatin1Char('c'))
                                         << QString();
    // Without "@" and "." this text breaks the rule of form too, so the expected message proves
    // which rule is applied first.
    QTest::newRow("e-mail of 101 bytes, too long before its form")
        << K::Email << QString(101, QLatin1Char('c')) << tooLong;
    // 2 + 50 × 2 = 102 bytes, over the limit although the text has only 52 characters.
    QTest::newRow("Chinese e-mail counted in bytes")
        << K::Email << QStringLiteral("@.") + QString(50, QChar(0x4E2D)) << tooLong;
    QTest::newRow("empty zip passes") << K::ZipCode << QString() << QString();
    QTest::newRow("six digits") << K::ZipCode << QStringLiteral("100080") << QString();
    QTest::newRow("five digits") << K::ZipCode << QStringLiteral("10008") << zipLength;
    QTest::newRow("seven digits") << K::ZipCode << QStringLiteral("1000800") << zipLength;
    // This row and the next two have six characters each, so they get past the length rule and are
    // refused for a single wrong character.
    QTest::newRow("minus sign") << K::ZipCode << QStringLiteral("-10008") << zipDigits;
    QTest::newRow("a letter") << K::ZipCode << QStringLiteral("10008a") << zipDigits;
    QTest::newRow("a blank") << K::ZipCode << QStringLiteral(" 10008") << zipDigits;
    QTest::newRow("three Chinese characters are six bytes") << K::ZipCode << QStringLiteral("一二三") << zipDigits;
    // 3 × 2 = 6 bytes again: a test for digits in the Unicode sense would let these through, but
    // only ASCII 0 to 9 count.
    QTest::newRow("full-width digits") << K::ZipCode << QStringLiteral("１２３") << zipDigits;
    QTest::newRow("phone as the form checks it") << K::Phone << QStringLiteral("01012345678") << QString();
    QTest::newRow("phone too short") << K::Phone << QStringLiteral("1234567")
                                     << QStringLiteral("号码的位数不对，请重新输入！\n电话和传真号码为8至11位数字，例如 01085551234。");
    // Eleven characters lie within the 8 to 11 allowed, so the dash alone is the reason for the
    // refusal.
    QTest::newRow("phone with a dash") << K::Phone << QStringLiteral("010-1234567")
                                       << QStringLiteral("号码包含非法字符，只能输入数字。请重新输入！\n电话和传真号码为8至11位数字，不含“-”、空格和括号，例如 01085551234。");
    QTest::newRow("no check") << K::None << QStringLiteral("anything") << QString();
}

void TestOptionChecks::fieldChecks()
{
    QFETCH(TOptionFieldCheck::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(TOptionFieldCheck::Check(kind, text), message);
}

void TestOptionChecks::unstorableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("GB2312") << QStringLiteral("北京市海淀区") << QString();
    QTest::newRow("GBK beyond GB2312") << QStringLiteral("朱镕基路") << QString();
    // The emoji takes two QChars in a QString; the message must quote the whole character, not
    // half of the pair.
    QTest::newRow("outside the code page")
        << QStringLiteral("北京\U0001F600路") << QStringLiteral("“地址”中的字符“\U0001F600”无法保存，请改用其他字符!");
    // Neither character can be stored, and the message names just the first.
    QTest::newRow("Korean") << QStringLiteral("서울")
                            << QStringLiteral("“地址”中的字符“서”无法保存，请改用其他字符!");
}

void TestOptionChecks::unstorableText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The caption is passed with its colon, as it stands on a form, while the message quotes it
    // without.
    QCOMPARE(TOptionFieldCheck::Unstorable(QStringLiteral("地址:"), text), message);
}

void TestOptionChecks::valueKeys_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("valueKey");
    QTest::newRow("mapped") << QStringLiteral("OwnerName1=101011") << QStringLiteral("101011");
    QTest::newRow("case of the key ignored") << QStringLiteral("ownername1=77") << QStringLiteral("77");
    // A detail without a usable mapping gets the literal key "null", not an empty string, so it
    // still has a place to be read from and written to.
    QTest::newRow("missing") << QStringLiteral("Other=5") << QStringLiteral("null");
    QTest::newRow("blank") << QStringLiteral("OwnerName1=  ") << QStringLiteral("null");
}

void TestOptionChecks::valueKeys()
{
    QFETCH(QString, line);
    QFETCH(QString, valueKey);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The file holds one line under test, encoded in GBK like the real settings file.
    writeFile(path, gbk(QStringLiteral("[information]\r\n") + line + QStringLiteral("\r\n")));
    const IniFile config(path);
    QCOMPARE(TApplicantInfo::ValueKey(config, QStringLiteral("OwnerName1")), valueKey);
}

void TestOptionChecks::bothNameKeysAndTheSharedNullKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writeFile(path, gbk(QStringLiteral("[sorter]\r\ncount=0\r\n[information]\r\nOwnerName1=12\r\nOwnerName2=57\r\n"
                                          "UnitName1=30\r\nUnitName2=31\r\n")));
    IniFile config(path);
    QStringList texts;
    // Numbered texts show which field a stored value came from: field 7, the applicant's name,
    // must turn up as "值7" under both 30 and 31.
    for (int i = 0; i < TApplicantInfo::Fields().size(); ++i)
        texts << QStringLiteral("值%1").arg(i);
    // The surrounding blanks tell the two sides apart: the write keeps them in the file, and
    // readString() drops them.
    texts[0] = QStringLiteral(" 广州某某医药公司 ");
    QVERIFY(TApplicantInfo::WriteAll(config, texts));
    QCOMPARE(config.readString(QStringLiteral("information"), QStringLiteral("12")), QStringLiteral("广州某某医药公司"));
    QCOMPARE(config.readString(QStringLiteral("information"), QStringLiteral("57")), QStringLiteral("广州某某医药公司"));
    QCOMPARE(config.readString(QStringLiteral("information"), QStringLiteral("30")), QStringLiteral("值7"));
    QCOMPARE(config.readString(QStringLiteral("information"), QStringLiteral("31")), QStringLiteral("值7"));
    // Every unmapped detail went to "null"; the last one written stays.
    QCOMPARE(config.readString(QStringLiteral("information"), QStringLiteral("null")), QStringLiteral("值14"));
    // Field 1 has no mapping either, so it reads back the text of field 14 and not its own "值1".
    QCOMPARE(TApplicantInfo::Read(config, TApplicantInfo::Fields().at(1)), QStringLiteral("值14"));
    // Untrimmed on disk, as typed.
    QVERIFY(readFile(path).contains(gbk(QStringLiteral("12= 广州某某医药公司 "))));
    // The mapping keys themselves are never written.
    QCOMPARE(config.readString(QStringLiteral("information"), QStringLiteral("OwnerName1")), QStringLiteral("12"));
}

void TestOptionChecks::failedWriteEndsTheWriting()
{
    // A folder that is not there cannot take the file, whoever runs the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone/config.ini"));
    IniFile config(path);
    // One text for each field is passed, so the false result comes from the missing folder and not
    // from a list of the wrong length.
    QVERIFY(!TApplicantInfo::WriteAll(config, QStringList(TApplicantInfo::Fields().size(), QStringLiteral("x"))));
    QVERIFY(!QFile::exists(path));
}

KELVO_REGISTER_TEST(TestOptionChecks)

#include "TestOptionChecks.moc"
