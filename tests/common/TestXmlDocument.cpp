/*
 * Tests XmlDocument from bytes to tree and back: decoding, error messages, saving, element names
 * and edits through XmlElement handles. Loading and parsing report failure by throwing KelvoError,
 * so the error tests catch it and compare its text, part of which comes from libxml2. Saved
 * documents are compared byte for byte, because they must declare GB2312 and carry Chinese text in
 * that family of encodings. Where stderr matters, a StderrCapture is set up before parsing starts.
 */
#include "TestRegistry.h"
#include "CommonTestSupport.h"

#include "KelvoError.h"
#include "TextCodec.h"
#include "PlatformFiles.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <libxml/tree.h>

using namespace TestSupport;

namespace {
// What saved documents start with. The label says GB2312, yet the tests expect characters found
// only in the larger GBK set, such as 镕, to be written as plain bytes under it.
const QByteArray kDeclaration("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n");

// Returns an empty string when the file loads without error, so callers must check for a message
// before examining it. Exceptions other than KelvoError pass through.
QString loadError(const QString &path)
{
    try {
        XmlDocument::load(path);
    } catch (const KelvoError &e) {
        return e.message();
    }
    return QString();
}
}

class TestXmlDocument : public QObject {
    Q_OBJECT
private slots:
    void loadEncodings_data();
    void loadEncodings();
    void loadErrors_data();
    void loadErrors();
    void parseErrorsStayOffStderr();
    void parseErrorsInWords_data();
    void parseErrorsInWords();
    void externalEntitiesNotLoaded();
    void saveBytes();
    void unencodableBecomesReference_data();
    void unencodableBecomesReference();
    void failedSaveKeepsTarget_data();
    void failedSaveKeepsTarget();
    void elementNames_data();
    void elementNames();
    void textAndChildren();
    void removeElement();
};

void TestXmlDocument::loadEncodings_data()
{
    QTest::addColumn<QString>("file");
    // The three fixtures hold the same tree in different encodings, so the test can compare them
    // with one set of expected values.
    QTest::newRow("GB2312 declared, GBK-only character") << "gb2312.xml";
    QTest::newRow("UTF-8 declared") << "utf8.xml";
    QTest::newRow("no declaration") << "undeclared.xml";
}

void TestXmlDocument::loadEncodings()
{
    QFETCH(QString, file);
    XmlDocument doc = XmlDocument::load(fixture(file));
    QCOMPARE(doc.root().name(), QStringLiteral("Session"));
    XmlElement pic = doc.root().firstChild(QStringLiteral("AdvInfo")).firstChild(QStringLiteral("AdvPic"));
    QCOMPARE(pic.text(), QStringLiteral("D:\\广告\\镕·图.jpg"));
    QCOMPARE(pic.parent().name(), QStringLiteral("AdvInfo"));
    // In libxml2 the parent of the root node is the document node. parent() must not present that
    // as an element, or a walk upwards would not end at the root.
    QVERIFY(doc.root().parent().isNull());
}

void TestXmlDocument::loadErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("mentions");
    // Messages name files as the system writes paths; the system's own text follows.
    const auto shown = [](const QString &path) { return QDir::toNativeSeparators(path); };
#ifdef Q_OS_WIN
    const QString noSuchFile = QStringLiteral("File not found");
#else
    const QString noSuchFile = QStringLiteral("No such file");
#endif
    // Each entry in the list must occur somewhere in the message. Only fragments are given for the
    // system's and the parser's own words, as their full wording varies.
    QTest::newRow("tag mismatch")
        << fixture(QStringLiteral("malformed.xml"))
        << QStringList{QStringLiteral("文件“%1”不是格式正确的 XML 文档").arg(shown(fixture(QStringLiteral("malformed.xml")))),
                       QStringLiteral("第 4 行"), QStringLiteral("不一致"), "AdvInfo"};
    QTest::newRow("missing file") << fixture(QStringLiteral("absent.xml"))
                                  << QStringList{QStringLiteral("无法读取文件“%1”：文件不存在").arg(shown(fixture(QStringLiteral("absent.xml")))),
                                                 noSuchFile};
    QTest::newRow("a folder") << QStringLiteral(KELVO_FIXTURES)
                              << QStringList{shown(QStringLiteral(KELVO_FIXTURES)), QStringLiteral("文件夹")};
}

void TestXmlDocument::loadErrors()
{
    QFETCH(QString, path);
    QFETCH(QStringList, mentions);
    QString message = loadError(path);
    QVERIFY(!message.isEmpty());
    for (const QString &m : mentions)
        QVERIFY2(message.contains(m), qPrintable(message));
}

void TestXmlDocument::parseErrorsStayOffStderr()
{
    // By default libxml2 prints parse errors to stderr, so the capture has to be in place before
    // parse() runs. The exception is caught inside its lifetime so that the output can still be
    // taken afterwards.
    StderrCapture capture;
    QString message;
    try {
        XmlDocument::parse(QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<a>\xff\xff</b>"), QStringLiteral("mem.xml"));
    } catch (const KelvoError &e) {
        message = e.message();
    }
    QByteArray printed = capture.take();
    QVERIFY2(message.startsWith(QStringLiteral("文件“mem.xml”不是格式正确的 XML 文档：第 2 行，")), qPrintable(message));
    QCOMPARE(printed, QByteArray());
}

// A parse error reads as a sentence in Chinese saying what is wrong, the
// parser's own words after it.
void TestXmlDocument::parseErrorsInWords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("parser");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的") << QStringLiteral("empty");
    QTest::newRow("not XML at all") << QByteArray("plain text") << QStringLiteral("不是以 XML 元素开始")
                                    << QStringLiteral("Start tag expected");
    QTest::newRow("tags that do not match") << QByteArray("<a>\n<b></a>") << QStringLiteral("第 2 行，结束标记与开始标记不一致")
                                            << QStringLiteral("mismatch");
    QTest::newRow("cut short") << QByteArray("<Session><AdvInfo>") << QStringLiteral("元素没有结束")
                               << QStringLiteral("AdvInfo");
    // A null parser text is contained in any string, so for this row the second line is checked
    // only for its opening bracket.
    QTest::newRow("only white space") << QByteArray(" \r\n ") << QStringLiteral("文件是空的") << QString();
    QTest::newRow("two documents") << QByteArray("<a/><b/>") << QStringLiteral("多余的内容")
                                   << QStringLiteral("Extra content");
    // XML predefines only amp, lt, gt, quot and apos. Names known from HTML, such as nbsp, are
    // undefined without a DTD.
    QTest::newRow("undefined entity") << QByteArray("<a>&nbsp;</a>") << QStringLiteral("实体引用")
                                      << QStringLiteral("nbsp");
    QTest::newRow("attribute twice") << QByteArray("<a x=\"1\" x=\"2\"/>") << QStringLiteral("属性重复")
                                     << QStringLiteral("redefined");
    // The byte \xB9 can only continue a UTF-8 sequence and never start one, so GBK text under a
    // UTF-8 label is caught here.
    QTest::newRow("bytes of another encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xB9\xE3</a>") << QStringLiteral("编码")
        << QStringLiteral("UTF-8");
}

void TestXmlDocument::parseErrorsInWords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(QString, parser);
    QString message;
    try {
        // The name is used only in the message. The content comes from bytes, and no such file has
        // to exist.
        XmlDocument::parse(bytes, QStringLiteral("/data/申请表.dda"));
    } catch (const KelvoError &e) {
        message = e.message();
    }
    // The message has exactly two lines: a Chinese sentence ending in 。 and then the parser's
    // words after an opening （. Those words are compared without regard to case.
    const QStringList lines = message.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("文件“%1”不是格式正确的 XML 文档：")
                                        .arg(QDir::toNativeSeparators(QStringLiteral("/data/申请表.dda")))),
             qPrintable(message));
    QVERIFY2(lines.at(0).contains(problem) && lines.at(0).endsWith(QStringLiteral("。")), qPrintable(message));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("（")) && lines.at(1).contains(parser, Qt::CaseInsensitive),
             qPrintable(message));
}

// Data files come from other people: an entity must never read a local file
// or reach the network.
void TestXmlDocument::externalEntitiesNotLoaded()
{
    StderrCapture capture;
    XmlDocument doc = XmlDocument::load(fixture(QStringLiteral("entities.xml")));
    // Discards what was printed. This test is about the content of the document and not about the
    // parser's warnings.
    capture.take();
    QCOMPARE(doc.root().firstChild(QStringLiteral("A")).text(), QString());
    QCOMPARE(doc.root().firstChild(QStringLiteral("B")).text(), QString());
    QCOMPARE(doc.root().firstChild(QStringLiteral("C")).text(), QStringLiteral("x&y"));
    // The elements above show only the text of A and B. Searching the whole serialized document
    // also covers content that ended up elsewhere in the tree.
    QVERIFY(!doc.toBytes().contains("SECRET"));
}

void TestXmlDocument::saveBytes()
{
    XmlDocument doc = XmlDocument::create(QStringLiteral("Session"));
    XmlElement info = doc.root().appendChild(QStringLiteral("AdvInfo"));
    info.appendChild(QStringLiteral("AdvPic")).setText(QStringLiteral("镕·<&>\"'"));
    info.appendChild(QStringLiteral("Empty"));
    doc.root().appendChild(QStringLiteral("CheckDigit")).setText(QStringLiteral("12"));
    // Fixes the exact format: no indentation, <Empty/> for an element without content, and one
    // newline at the end. In text only <, & and > are escaped, while both quote marks stay as they
    // are.
    QByteArray expected = kDeclaration + "<Session><AdvInfo><AdvPic>" + TextCodec::encode(QStringLiteral("镕·"))
                          + "&lt;&amp;&gt;\"'</AdvPic><Empty/></AdvInfo><CheckDigit>12</CheckDigit></Session>\n";
    QCOMPARE(doc.toBytes(), expected);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("a.dda"));
    doc.save(path);
    QCOMPARE(readFile(path), expected);
}

void TestXmlDocument::unencodableBecomesReference_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    // The emoji takes two UTF-16 units in a QString but must become one reference to its code
    // point, 128512 or 0x1F600. Two references to the separate halves would not be valid XML.
    QTest::newRow("emoji") << QStringLiteral("a😀b") << QByteArray("a&#128512;b");
    // Only the character that GBK lacks turns into a reference. 한 is U+D55C, decimal 54620, while
    // 镕 beside it stays as its two bytes.
    QTest::newRow("hangul beside chinese") << QStringLiteral("한镕") << QByteArray("&#54620;\xE9\x46");
}

void TestXmlDocument::unencodableBecomesReference()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    XmlDocument doc = XmlDocument::create(QStringLiteral("Session"));
    doc.root().appendChild(QStringLiteral("A")).setText(text);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("a.xml"));
    doc.save(path);
    QByteArray bytes = readFile(path);
    QVERIFY2(bytes.contains("<A>" + written + "</A>"), bytes.constData());
    // The reference exists only in the file. After loading, the text equals what was set.
    QCOMPARE(XmlDocument::load(path).root().firstChild(QStringLiteral("A")).text(), text);
}

void TestXmlDocument::failedSaveKeepsTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("missing folder") << "missing/a.dda" << false;
    QTest::newRow("full disk over an existing file") << "a.dda" << true;
}

void TestXmlDocument::failedSaveKeepsTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    QString path = dir.filePath(target);
    const QByteArray before = kDeclaration + "<Session><A>old</A></Session>\n";
    // The file is there before, unless its folder is the one missing.
    if (fullDisk)
        writeFile(path, before);

    XmlDocument doc = XmlDocument::create(QStringLiteral("Session"));
    // 5000 characters are well beyond the limit of 1000 bytes set below, so the save must fail
    // partway. The old content is far shorter and was written before the limit applies.
    doc.root().appendChild(QStringLiteral("A")).setText(QString(5000, QLatin1Char('n')));
    QString message;
    if (fullDisk && !FileSizeLimit::available())
        QSKIP("no file size limit on this system");
    {
        // The pointer allows the limit to be set for one row only. Leaving the block lifts it
        // before the checks run and the test framework writes its results.
        std::unique_ptr<FileSizeLimit> limit;
        if (fullDisk)
            limit = std::make_unique<FileSizeLimit>(1000);
        try {
            doc.save(path);
        } catch (const KelvoError &e) {
            message = e.message();
        }
    }
    QVERIFY2(message.startsWith(PlatformFiles::displayPath(path) + QStringLiteral(": ")), qPrintable(message));
    if (fullDisk) {
        QCOMPARE(readFile(path), before);
        // The folder must hold nothing but the old file, so a partly written temporary file has to
        // be removed when the save fails.
        QCOMPARE(folderEntries(dir.path()), QStringList{"a.dda"});
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void TestXmlDocument::elementNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "AdvInfo" << true;
    QTest::newRow("chinese") << "申请表" << true;
    QTest::newRow("digits after letter") << "file1" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading digit") << "1file" << false;
    QTest::newRow("blank inside") << "a b" << false;
    QTest::newRow("brackets") << "file[]" << false;
    QTest::newRow("markup") << "<x>" << false;
}

void TestXmlDocument::elementNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    XmlDocument doc = XmlDocument::create(QStringLiteral("Session"));
    if (valid) {
        QCOMPARE(doc.root().appendChild(name).name(), name);
        // A valid name must work in all three places that take one: adding a child, looking it up
        // and creating a root.
        QCOMPARE(doc.root().firstChild(name).name(), name);
        QCOMPARE(XmlDocument::create(name).root().name(), name);
        return;
    }
    try {
        doc.root().appendChild(name);
        // Reached only when appendChild() did not throw. QFAIL records the failure and returns
        // from the function, so it does not end up in the catch below.
        QFAIL("appendChild accepted an invalid name");
    } catch (const KelvoError &e) {
        QCOMPARE(e.message(), QStringLiteral("“%1”不是有效的 XML 元素名。").arg(name));
    }
    // The name has to be rejected before the tree is touched, so a refused append leaves no child
    // behind.
    QVERIFY(!doc.root().hasChildElements());
    QVERIFY_THROWS_EXCEPTION(KelvoError, XmlDocument::create(name));
}

void TestXmlDocument::textAndChildren()
{
    XmlDocument doc = XmlDocument::parse(
        "<Session><A k=\"v&amp;w\">x<![CDATA[<y>]]>z<B>inner</B></A><C>  </C><C>second</C></Session>");
    XmlElement a = doc.root().firstChild(QStringLiteral("A"));
    // text() joins the element's own text and CDATA pieces, "x", "<y>" and "z", and skips the
    // "inner" that belongs to the child B.
    QCOMPARE(a.text(), QStringLiteral("x<y>z"));
    QVERIFY(a.hasChildElements());
    QCOMPARE(a.attribute(QStringLiteral("k")), QStringLiteral("v&w"));
    QVERIFY(a.hasAttribute(QStringLiteral("k")));
    QVERIFY(!a.hasAttribute(QStringLiteral("missing")));
    // A missing attribute reads as an empty string, the same as one set to nothing. Only
    // hasAttribute() tells the two apart.
    QCOMPARE(a.attribute(QStringLiteral("missing")), QString());
    // The first of the two C elements is returned, and its blanks are kept as content rather than
    // dropped as formatting.
    QCOMPARE(doc.root().firstChild(QStringLiteral("C")).text(), QStringLiteral("  "));
    QCOMPARE(doc.root().children().size(), 3);

    // Replaces everything inside the element, so the child B goes along with the old text.
    a.setText(QStringLiteral("new"));
    QVERIFY(!a.hasChildElements());
    QCOMPARE(a.text(), QStringLiteral("new"));
    a.setText(QString());
    // A null string leaves no child node at all, not an empty text node.
    QCOMPARE(a.node()->children, nullptr);

    // Control characters XML cannot carry are left out, so the file reads back.
    a.setText(QStringLiteral("a\x01" "b\tc\r\nd"));
    // The carriage return survives only if it was written as a character reference, because an XML
    // parser turns a raw \r\n into \n. The literal above is split after \x01 because b is a hex
    // digit and would otherwise join the escape.
    XmlDocument again = XmlDocument::parse(doc.toBytes());
    QCOMPARE(again.root().firstChild(QStringLiteral("A")).text(), QStringLiteral("ab\tc\r\nd"));
}

void TestXmlDocument::removeElement()
{
    XmlDocument doc = XmlDocument::parse("<Session><A/><B/><A>2</A></Session>");
    XmlElement first = doc.root().firstChild(QStringLiteral("A"));
    first.remove();
    // remove() also clears the handle it is called on, so it no longer refers to the node taken
    // out of the tree.
    QVERIFY(first.isNull());
    // The lookup now reaches the second A, which shows that only the one node was removed and not
    // every child of that name.
    QCOMPARE(doc.root().firstChild(QStringLiteral("A")).text(), QStringLiteral("2"));
    QCOMPARE(doc.toBytes(), kDeclaration + "<Session><B/><A>2</A></Session>\n");

    XmlDocument moved = std::move(doc);
    QCOMPARE(moved.root().name(), QStringLiteral("Session"));
    // A document that has been moved from can still be asked for its root and answers with a null
    // element. Its tree now belongs to moved.
    QVERIFY(doc.root().isNull());
}

KELVO_REGISTER_TEST(TestXmlDocument)

#include "TestXmlDocument.moc"
