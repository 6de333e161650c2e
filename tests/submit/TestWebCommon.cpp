/*
 * Checks the helpers that prepare a submission: the encoding of text for a URL, the settings read
 * from a send ini, and the mail fields turned into a command line. Rows come from the _data
 * methods, and Qt Test runs the slot of the same name once for each row. The tests of settings
 * write the ini into a SubmitFolder of their own before they build the TSendBook, so nothing
 * passes from one test to the next.
 */
#include "SubmitTestSupport.h"
#include "TMailDescription.h"
#include "TSendBook.h"
#include "TestRegistry.h"
#include "WebCommon.h"

#include <QTest>

class TestWebCommon : public QObject {
    Q_OBJECT
private slots:
    void joinForUrl_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("encoded");
        // The inner space is encoded twice: first to %20, then its percent sign to %25, which
        // gives %2520. A server that decodes once is left with the text %20.
        QTest::newRow("space inside a trimmed line")
            << QStringList{QStringLiteral("  a b  ")} << QStringLiteral("a%2520b");
        QTest::newRow("GB2312 byte by byte") << QStringList{QStringLiteral("中")} << QStringLiteral("%D6%D0");
        // The tab and the carriage return go with the trimming, the empty line adds nothing, and
        // the lines are joined without a separator.
        QTest::newRow("line breaks contribute nothing")
            << QStringList{QStringLiteral("<a>"), QStringLiteral("\t<b/>\r"), QString()}
            << QStringLiteral("%3Ca%3E%3Cb%2F%3E");
        // Unicode counts U+3000 as a space, so QString::trimmed would drop it. This row holds the
        // trimming to a narrower set, and the character goes out as its two bytes A1 A1.
        QTest::newRow("ideographic space is no control and stays")
            << QStringList{QStringLiteral("中\u3000")} << QStringLiteral("%D6%D0%A1%A1");
        QTest::newRow("unreserved punctuation is encoded too")
            << QStringList{QStringLiteral("a-b.c_d~e")} << QStringLiteral("a%2Db%2Ec%5Fd%7Ee");
        QTest::newRow("no lines") << QStringList{} << QString();
    }

    void joinForUrl()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, encoded);
        QCOMPARE(JoinForUrl(lines), encoded);
        // UrlEncode writes a space as a plus, so a plus here would mean that a space reached it
        // without becoming %20 first.
        QVERIFY(!JoinForUrl(lines).contains(QLatin1Char('+')));
    }

    void urlEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("letters and digits stay") << QStringLiteral("Az09") << QStringLiteral("Az09");
        QTest::newRow("space becomes plus") << QStringLiteral("a b") << QStringLiteral("a+b");
        QTest::newRow("percent is encoded") << QStringLiteral("%20") << QStringLiteral("%2520");
        // The encoding works on bytes, not characters: this one is E9 46 in GBK, and 46 is the
        // letter F, which needs no escape.
        QTest::newRow("a trail byte that is a letter stays") << QStringLiteral("镕") << QStringLiteral("%E9F");
        QTest::newRow("upper-case hexadecimal") << QStringLiteral("\x7f") << QStringLiteral("%7F");
    }

    void urlEncode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(UrlEncode(text), encoded);
    }

    void sendBookLists()
    {
        SubmitFolder folder;
        // The count bounds the numbers that are read, so host4 is left out, while the empty host2
        // is skipped without ending the list. Keys match in any case, and a missing Email1 does
        // not hide Email2.
        folder.writeSendIni({QStringLiteral("web/count=3"), QStringLiteral("web/host1=http://a/"),
                             QStringLiteral("web/host2="), QStringLiteral("web/host3=http://c/"),
                             QStringLiteral("web/host4=http://beyond-count/"), QStringLiteral("EMAIL/COUNT=2"),
                             QStringLiteral("email/Email2=b@example.org")});
        const TSendBook book(folder.bin());
        QCOMPARE(book.WebHosts(), (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://c/")}));
        QCOMPARE(book.EMails(), QStringList{QStringLiteral("b@example.org")});
        QCOMPARE(book.PictureExtension(), QStringLiteral(".jpg"));
        QCOMPARE(book.UpdatedExtension(), QStringLiteral(".xml"));
        QVERIFY(!book.TestEnabled());

        // A folder that does not exist gives empty lists, not an error.
        const TSendBook missing(folder.path(QStringLiteral("nowhere")));
        QVERIFY(missing.WebHosts().isEmpty());
        QVERIFY(missing.EMails().isEmpty());
    }

    void sendBookPartsByKind_data()
    {
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow(".dda") << QStringLiteral("/d/a1.dda") << QStringList{"t", "x", "p"};
        QTest::newRow(".dma") << QStringLiteral("/d/a1.dma") << QStringList{"mt", "mx", "mp"};
        QTest::newRow("upper case is another kind") << QStringLiteral("/d/A1.DDA") << QStringList{"", "", ""};
        QTest::newRow("third kind") << QStringLiteral("/d/a1.txt") << QStringList{"", "", ""};
        // The dot belongs to the folder's name, so the kind must come from the last part of the
        // path alone.
        QTest::newRow("no extension") << QStringLiteral("/d.dda/a1") << QStringList{"", "", ""};
    }

    void sendBookPartsByKind()
    {
        QFETCH(QString, dataFile);
        QFETCH(QStringList, parts);
        SubmitFolder folder;
        folder.writeSendIni({"web/testurl=t", "web/xmlurl=x", "web/picurl=p", "web/mtesturl=mt", "web/mxmlurl=mx",
                             "web/mpicurl=mp", "web/testenabled=1"});
        const TSendBook book(folder.bin());
        const TSendBook::WebParts got = book.PartsFor(dataFile);
        QCOMPARE((QStringList{got.test, got.upload, got.picture}), parts);
        QVERIFY(book.TestEnabled());
    }

    void mailDescription()
    {
        TMailDescription mail;
        mail.SetValue(QStringLiteral("Subject"), QStringLiteral("s"));
        // Field names ignore case, so this replaces the first value instead of adding a second
        // field. Setting an empty value below removes the field.
        mail.SetValue(QStringLiteral("SUBJECT"), QStringLiteral("t"));
        QCOMPARE(mail.Value(QStringLiteral("subject")), QStringLiteral("t"));
        mail.SetValue(QStringLiteral("subject"), QString());
        QVERIFY(mail.IsEmpty());

        mail.SetValue(QStringLiteral("attachment0"), QStringLiteral("/a"));
        mail.SetValue(QStringLiteral("attachment1"), QStringLiteral("/b"));
        // Attachments are counted up from 0 until a number is missing: with no attachment2, the
        // list ends after /b.
        mail.SetValue(QStringLiteral("attachment3"), QStringLiteral("/after-a-gap"));
        QCOMPARE(mail.Attachments(), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
        mail.SetValue(QStringLiteral("to"), QStringLiteral("-x@example.org"));
        QCOMPARE(MailCommand(mail),
                 (QStringList{"xdg-email", "--utf8", "--attach", "/a", "--attach", "/b", "-x@example.org"}));
    }
};

KELVO_REGISTER_TEST(TestWebCommon)
#include "TestWebCommon.moc"
