/*
 * Checks the functions that address an XML element by a path of names joined with "_". SplitPath()
 * cuts the path into steps, and the other functions walk those steps down from the root of an
 * XmlDocument. Reading has to tolerate a path that leads nowhere and leave the document alone,
 * while writing creates the missing elements or throws KelvoError. Results are compared as
 * serialized bytes, so an element added or changed by mistake shows up wherever it stands.
 */
#include "TestRegistry.h"

#include "ElementPath.h"
#include "KelvoError.h"

#include <QTest>

using namespace ElementPath;

namespace {
// body() uses only the length of this text to cut the declaration off. If the serializer's
// declaration changes, this must change too, or each comparison made through body() is shifted.
const QByteArray kDeclaration("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n");

// Keep this ASCII: the write test turns it into a QString with fromLatin1(), which would garble
// UTF-8 bytes. The repeated file1 is there to show which of two equal names is found.
const QByteArray kData(
    "<Session><AdvInfo><AdvPic>p.jpg</AdvPic><Empty/></AdvInfo>"
    "<DocInfo><file1>A</file1><file1>B</file1></DocInfo><CheckDigit>7</CheckDigit></Session>");

// The document's body after the declaration, without the final line end.
QByteArray body(const XmlDocument &doc)
{
    // The result needs at least one byte after the declaration, since chopped(1) must not be asked
    // to remove more than there is.
    QByteArray bytes = doc.toBytes();
    return bytes.mid(kDeclaration.size()).chopped(1);
}
}

class TestElementPath : public QObject {
    Q_OBJECT
private slots:
    void splitPath_data();
    void splitPath();
    void read_data();
    void read();
    void write_data();
    void write();
    void writeErrors_data();
    void writeErrors();
};

void TestElementPath::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("steps");
    // An empty path has no steps at all, whereas a plain QString::split() would give one empty
    // step.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("root only") << "Session" << QStringList{"Session"};
    QTest::newRow("three steps") << "Session_AdvInfo_AdvPic" << QStringList{"Session", "AdvInfo", "AdvPic"};
    // Empty steps are kept, not skipped, so that a badly formed path can be told from a good one
    // later: reading then finds nothing, and writing refuses the empty name.
    QTest::newRow("adjacent _") << "Session__AdvPic" << QStringList{"Session", "", "AdvPic"};
    QTest::newRow("leading _") << "_AdvInfo" << QStringList{"", "AdvInfo"};
    QTest::newRow("trailing _") << "Session_" << QStringList{"Session", ""};
    QTest::newRow("only _") << "_" << QStringList{"", ""};
    QTest::newRow("brackets are plain text") << "Session_file[]" << QStringList{"Session", "file[]"};
    QTest::newRow("chinese") << "申请_广告" << QStringList{"申请", "广告"};
}

void TestElementPath::splitPath()
{
    QFETCH(QString, path);
    QFETCH(QStringList, steps);
    QCOMPARE(SplitPath(path), steps);
}

void TestElementPath::read_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");  // "!" when the read fails
    QTest::newRow("leaf") << "Session_AdvInfo_AdvPic" << true << "p.jpg";
    // The first step only stands for the root element, so "Other" reaches the same leaf as
    // "Session".
    QTest::newRow("first step never compared") << "Other_AdvInfo_AdvPic" << true << "p.jpg";
    QTest::newRow("first of two") << "Session_DocInfo_file1" << true << "A";
    QTest::newRow("empty element") << "Session_AdvInfo_Empty" << true << "";
    QTest::newRow("missing element") << "Session_Nothing_AdvPic" << false << "";
    QTest::newRow("names match with case") << "Session_advinfo_AdvPic" << false << "";
    QTest::newRow("adjacent _ reads as missing") << "Session__AdvPic" << false << "";
    QTest::newRow("brackets read as missing") << "Session_DocInfo_file1[]" << false << "";
    QTest::newRow("below a text element") << "Session_CheckDigit_X" << false << "";
    // The element exists, so FindNode() returns it, but it has child elements instead of a text of
    // its own and GetNodeText() throws.
    QTest::newRow("element holding elements") << "Session_AdvInfo" << true << "!";
    QTest::newRow("root") << "Session" << true << "!";
    QTest::newRow("empty path is the root") << "" << true << "!";
}

void TestElementPath::read()
{
    QFETCH(QString, path);
    QFETCH(bool, found);
    QFETCH(QString, text);
    XmlDocument doc = XmlDocument::parse(kData);
    // Taken from the parsed document and not from kData, so the final comparison does not depend
    // on how the serializer lays out its output.
    const QByteArray before = doc.toBytes();
    QStringList steps = SplitPath(path);
    QCOMPARE(!FindNode(doc.root(), steps).isNull(), found);
    // A missing element must not throw: for those rows GetNodeText() has to return an empty text.
    // Only "!" rows expect the exception.
    if (text == QLatin1String("!"))
        QVERIFY_THROWS_EXCEPTION(KelvoError, GetNodeText(doc.root(), steps));
    else
        QCOMPARE(GetNodeText(doc.root(), steps), text);
    // Looking up a missing path must not create the elements along it.
    QCOMPARE(doc.toBytes(), before);
}

void TestElementPath::write_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("writes");  // path=value, in order
    QTest::addColumn<QByteArray>("result");
    const QString empty = QStringLiteral("<Session/>");
    // The third write returns to the AdvInfo made by the first one, so Other lands beside AdvPic
    // and no second AdvInfo appears after DocInfo.
    QTest::newRow("shared prefixes share elements")
        << empty << QStringList{"Session_AdvInfo_AdvPic=p", "Session_DocInfo_file1=A", "Session_AdvInfo_Other=o"}
        << QByteArray("<Session><AdvInfo><AdvPic>p</AdvPic><Other>o</Other></AdvInfo>"
                      "<DocInfo><file1>A</file1></DocInfo></Session>");
    QTest::newRow("second write replaces") << empty << QStringList{"Session_A=1", "Session_A=2"}
                                           << QByteArray("<Session><A>2</A></Session>");
    QTest::newRow("empty value leaves an empty element") << empty << QStringList{"Session_A=x", "Session_A="}
                                                         << QByteArray("<Session><A/></Session>");
    QTest::newRow("first step never compared") << empty << QStringList{"Other_A=1"}
                                               << QByteArray("<Session><A>1</A></Session>");
    // Writing picks the first of equal names, as reading does; the second keeps its 2.
    QTest::newRow("first of existing twins") << "<Session><A>1</A><A>2</A></Session>" << QStringList{"Session_A=3"}
                                             << QByteArray("<Session><A>3</A><A>2</A></Session>");
    QTest::newRow("into an existing branch") << QString::fromLatin1(kData) << QStringList{"Session_AdvInfo_Empty=e"}
                                             << QByteArray("<Session><AdvInfo><AdvPic>p.jpg</AdvPic><Empty>e</Empty></AdvInfo>"
                                                           "<DocInfo><file1>A</file1><file1>B</file1></DocInfo>"
                                                           "<CheckDigit>7</CheckDigit></Session>");
}

void TestElementPath::write()
{
    QFETCH(QString, start);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, result);
    XmlDocument doc = XmlDocument::parse(start.toUtf8());
    for (const QString &w : writes) {
        // The cut is at the first "=", so a path in these rows cannot contain one, while a value
        // may. "Session_A=" gives the path "Session_A" and an empty value.
        qsizetype eq = w.indexOf(QLatin1Char('='));
        SetNodeText(doc.root(), SplitPath(w.left(eq)), w.mid(eq + 1));
    }
    QCOMPARE(body(doc), result);
    // The element reached for writing is the one reading finds.
    for (const QString &w : writes) {
        QStringList steps = SplitPath(w.left(w.indexOf(QLatin1Char('='))));
        // For a path that already exists MakeNode() must return the existing element. The
        // comparison of the body after this loop shows that it added nothing.
        QCOMPARE(MakeNode(doc.root(), steps), FindNode(doc.root(), steps));
    }
    QCOMPARE(body(doc), result);
}

void TestElementPath::writeErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // The message quotes the refused step, which is the empty one between the two "_".
    QTest::newRow("adjacent _") << "Session__X" << QStringLiteral("“”不是有效的 XML 元素名。");
    QTest::newRow("trailing _") << "Session_A_" << QStringLiteral("“”不是有效的 XML 元素名。");
    // The walk passes the existing A before it meets the bad name, so this row also shows that a
    // late failure adds nothing.
    QTest::newRow("brackets") << "Session_A_B[]" << QStringLiteral("“B[]”不是有效的 XML 元素名。");
    QTest::newRow("blank in a name") << "Session_A B" << QStringLiteral("“A B”不是有效的 XML 元素名。");
    // An empty message means that the wording is not checked; the write must still throw.
    QTest::newRow("element holding elements") << "Session_A" << "";
    QTest::newRow("root") << "Session" << "";
}

// A write that fails throws and leaves the element it stopped at unchanged.
void TestElementPath::writeErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    // Written just as the serializer writes it, because it is compared with body() at the end.
    const QByteArray start("<Session><A><B>x</B></A></Session>");
    XmlDocument doc = XmlDocument::parse(start);
    try {
        SetNodeText(doc.root(), SplitPath(path), QStringLiteral("v"));
        // QFAIL records the failure and returns from the method, so the checks below are reached
        // only after a KelvoError.
        QFAIL("the write did not fail");
    } catch (const KelvoError &e) {
        if (!message.isEmpty())
            QCOMPARE(e.message(), message);
    }
    QCOMPARE(body(doc), start);
}

KELVO_REGISTER_TEST(TestElementPath)

#include "TestElementPath.moc"
