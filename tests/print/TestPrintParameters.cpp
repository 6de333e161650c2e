/*
 * Checks how a kind's mapping and a data file become the ordered lines of report parameters, and
 * which value the report sees when a name occurs twice. prepare writes both files and loads them
 * into a TMyPrint, BuildParameters fills the list, and build compares it line for line, so the
 * order counts as well as the values. The error rows expect a KelvoError from both kinds, "dda"
 * for drugs and "dma" for devices. paramList tests the list type alone, while namesTwice goes
 * through LoadData and looks at the report's own parameters while the set-up window is up.
 */
#include "KelvoError.h"
#include "PrintTestSupport.h"
#include "TMyPrint.h"
#include "TParamList.h"
#include "TRvProject.h"
#include "TestRegistry.h"
#include "TextCodec.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace PrintTest;

// The report parameters built from a data file and a kind's mapping.
class TestPrintParameters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paramList();
    void build_data();
    void build();
    void buildErrors_data();
    void buildErrors();
    void namesTwice_data();
    void namesTwice();

private:
    // A kind folder with that section "print" and a data file with that
    // body, loaded into a print driver whose two projects lie there.
    std::unique_ptr<TMyPrint> prepare(const QString &printSection, const QString &body);

    QTemporaryDir m_tmp;
    // Raised before use, so the first folder is case1. A new folder per call keeps a mapping from
    // one case out of the next.
    int m_cases = 0;
};

namespace {

// The stamp is turned into bytes by TextCodec before the Base64 step, so a test that gets the
// clear text back has gone through both steps in reverse.
QString stampBase64(const QString &stamp)
{
    return QString::fromLatin1(TextCodec::encode(stamp).toBase64());
}

// Odd numbers get a text ending in their own number and even ones stay empty: a count of 2 with 证明
// gives file1 holding 证明1 and an empty file2. A single call thus covers ticked and unticked
// certificates.
QString certificates(int count, const QString &textForOdd)
{
    QString out = QStringLiteral("<DocInfo>");
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral("<file%1>%2</file%1>").arg(i).arg(i % 2 ? textForOdd + QString::number(i) : QString());
    return out + QStringLiteral("</DocInfo>");
}

// The lines expected for the certificates above: rows(1, 3) gives "Row1=√", "Row2=" and "Row3=√".
// An empty certificate still has its line, with nothing after the equals sign.
QStringList rows(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("Row%1=%2").arg(i).arg(i % 2 ? QStringLiteral("√") : QString());
    return out;
}

// The lines a drug report gets unless its class is 处方药. The blank is one space and not an empty
// value, because setting an empty value in TParamList removes the line.
const QStringList kNoPrescription = {QStringLiteral("FCFY=√"), QStringLiteral("CFY= ")};

} // namespace

void TestPrintParameters::initTestCase()
{
    QVERIFY(m_tmp.isValid());
}

// Both kinds get the same project file, so the caller picks the rules later by the name it passes
// to BuildParameters. A null printSection leaves the kind without a mapping file, while an empty
// one gives a mapping file with nothing mapped.
std::unique_ptr<TMyPrint> TestPrintParameters::prepare(const QString &printSection, const QString &body)
{
    const QString dir = m_tmp.filePath(QStringLiteral("case%1").arg(++m_cases));
    const QString project = writeKind(dir, printSection);
    const QString data = QDir(dir).filePath(QStringLiteral("a.dat"));
    writeDataFile(data, body);
    auto print = std::make_unique<TMyPrint>(nullptr);
    print->loadDocument(data);
    print->SetProject(QStringLiteral("dda"), project);
    print->SetProject(QStringLiteral("dma"), project);
    return print;
}

void TestPrintParameters::paramList()
{
    TParamList list;
    // The line is split at its first equals sign, so the value keeps the second one.
    list.addLine(QStringLiteral("SHI=a=b"));
    // add() appends even if the name is there in another case; lookups then find the earlier line.
    list.add(QStringLiteral("Shi"), QStringLiteral("second"));
    list.add(QStringLiteral("Row1"), QString());
    QCOMPARE(list.value(QStringLiteral("shi")), QStringLiteral("a=b"));   // first line, any case
    QCOMPARE(list.value(QStringLiteral("row1")), QString());
    // The value of Row1 is empty, so contains() is what shows that the line exists.
    QVERIFY(list.contains(QStringLiteral("ROW1")));

    list.setValue(QStringLiteral("SHI"), QStringLiteral("x"));           // replaces the first line only
    QCOMPARE(list.lines(), QStringList({"SHI=x", "Shi=second", "Row1="}));
    list.setValue(QStringLiteral("shi"), QString());                     // removes the first line only
    QCOMPARE(list.lines(), QStringList({"Shi=second", "Row1="}));
    list.setValue(QStringLiteral("New"), QStringLiteral("v"));           // a missing name goes to the end
    list.setValue(QStringLiteral("Gone"), QString());                    // removing a missing name does nothing
    QCOMPARE(list.lines(), QStringList({"Shi=second", "Row1=", "New=v"}));
}

void TestPrintParameters::build_data()
{
    QTest::addColumn<bool>("drug");
    QTest::addColumn<QString>("printSection");   // null: no dataprint.ini at all
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    const QString cls = QStringLiteral("advClass=Session_AdvInfo_Class\r\n");
    auto adv = [](const QString &c) { return QStringLiteral("<AdvInfo><Class>%1</Class></AdvInfo>").arg(c); };

    // A mapped line is kept even when there is nothing to print, with one space as its value. Deep
    // also shows that a path may run through several missing levels without an error.
    QTest::newRow("mapped texts; missing, empty and path-less lines give a blank")
        << true
        << QStringLiteral("Name=Session_AdvInfo_Name\r\nGone=Session_AdvInfo_Gone\r\nEmpty=Session_AdvInfo_Empty\r\n"
                          "NoPath=\r\nDeep=Session_Nope_Nope_Nope\r\n")
        << QStringLiteral("<AdvInfo><Name>复方感冒灵</Name><Empty></Empty></AdvInfo>")
        << (QStringList{"Name=复方感冒灵", "Gone= ", "Empty= ", "NoPath= ", "Deep= "} + kNoPrescription);

    QTest::newRow("advClass 视 ticks SHI and blanks WEB, not WEN")
        << true << cls << adv(QStringLiteral("视"))
        << (QStringList{"advClass=视", "SHI=√", "SHENG= ", "WEB= "} + kNoPrescription);
    QTest::newRow("advClass 声 ticks SHENG and blanks WEB, not WEN")
        << false << cls << adv(QStringLiteral("声"))
        << QStringList{"advClass=声", "SHENG=√", "SHI= ", "WEB= "};
    QTest::newRow("advClass 文 ticks WEN, no WEB line")
        << false << cls << adv(QStringLiteral("文"))
        << QStringList{"advClass=文", "WEN=√", "SHENG= ", "SHI= "};
    // The value has a trailing space. It matches none of the classes, since the comparison is with
    // the whole untrimmed text, and the space is kept in the line.
    QTest::newRow("advClass of another value adds nothing")
        << false << cls << adv(QStringLiteral("视 ")) << QStringList{"advClass=视 "};
    QTest::newRow("advClass missing adds nothing")
        << false << cls << QString() << QStringList{"advClass= "};
    // The lookup ignores case, but the line keeps the spelling of the mapping: ADVCLASS and not
    // advClass.
    QTest::newRow("names are looked up without regard to case")
        << false << QStringLiteral("ADVCLASS=Session_AdvInfo_Class\r\n") << adv(QStringLiteral("视"))
        << QStringList{"ADVCLASS=视", "SHI=√", "SHENG= ", "WEB= "};

    const QString dc = QStringLiteral("DrugClass=Session_DrugInfo_Class\r\n");
    QTest::newRow("DrugClass 处方药 ticks CFY")
        << true << dc << QStringLiteral("<DrugInfo><Class>处方药</Class></DrugInfo>")
        << QStringList{"DrugClass=处方药", "CFY=√", "FCFY= "};
    // 非处方药 contains 处方药, so the class has to be compared as a whole; a search for part of the text
    // would tick the wrong box.
    QTest::newRow("DrugClass of another value ticks FCFY")
        << true << dc << QStringLiteral("<DrugInfo><Class>非处方药</Class></DrugInfo>")
        << (QStringList{"DrugClass=非处方药"} + kNoPrescription);
    QTest::newRow("DrugClass mapped to a missing element ticks FCFY")
        << true << dc << QString() << (QStringList{"DrugClass= "} + kNoPrescription);
    QTest::newRow("DrugClass means nothing to the device kind")
        << false << dc << QStringLiteral("<DrugInfo><Class>处方药</Class></DrugInfo>")
        << QStringList{"DrugClass=处方药"};

    const QString pda = QStringLiteral("PDAID=Session_AdvInfo_PDAID\r\n");
    auto pdaid = [](const QString &v) { return QStringLiteral("<AdvInfo><PDAID>%1</PDAID></AdvInfo>").arg(v); };
    // The prefix is the value's own first three characters. Here it is YBG, and taking it out in
    // both places leaves 2024 and 0001.
    QTest::newRow("PDAID loses every occurrence of its prefix")
        << false << pda << pdaid(QStringLiteral("YBG2024YBG0001")) << QStringList{"PDAID=20240001"};
    // The prefix is 粤药广. Each of these characters takes more than one byte when encoded, so
    // counting three bytes would cut too little.
    QTest::newRow("PDAID prefix counts characters, not bytes")
        << false << pda << pdaid(QStringLiteral("粤药广审（文）2024")) << QStringList{"PDAID=审（文）2024"};
    // The prefix AAA is removed at the start and the search goes on after it, in AB. Matches that
    // overlap would take the fourth A as well and leave B.
    QTest::newRow("PDAID occurrences do not overlap")
        << false << pda << pdaid(QStringLiteral("AAAAB")) << QStringList{"PDAID=AB"};
    // The prefix is the whole value, so nothing is left, and an empty value takes the line out of
    // the list.
    QTest::newRow("PDAID of three characters ends empty and is removed")
        << false << pda << pdaid(QStringLiteral("ABC")) << QStringList{};
    QTest::newRow("PDAID shorter than three characters is removed")
        << false << pda << pdaid(QStringLiteral("AB")) << QStringList{};
    // A missing element first becomes the one-space blank, which is shorter than three characters,
    // so this line is removed too, unlike other mapped names.
    QTest::newRow("PDAID missing is removed")
        << false << pda << QString() << QStringList{};

    const QString cd = QStringLiteral("CheckDigit=Session_CheckDigit\r\n");
    const QString stamp = QStringLiteral("2024年5月6日 10:11:12 [012345]");
    auto check = [](const QString &v) { return QStringLiteral("<CheckDigit>%1</CheckDigit>").arg(v); };
    QTest::newRow("CheckDigit in Base64 prints the stamp in clear text")
        << false << cd << check(stampBase64(stamp)) << QStringList{"CheckDigit=" + stamp};
    // The line break goes in after the 16th character. It has to be skipped in decoding, or the
    // text would count as not being Base64 and print in its coded form.
    QString wrapped = stampBase64(stamp);
    wrapped.insert(16, QLatin1Char('\n'));
    QTest::newRow("CheckDigit wrapped over lines as MIME writes it")
        << false << cd << check(wrapped) << QStringList{"CheckDigit=" + stamp};
    QTest::newRow("CheckDigit that is not Base64 prints as it stands")
        << false << cd << check(QStringLiteral("not base64!")) << QStringList{"CheckDigit=not base64!"};
    // With its two padding signs this would decode to ABCD. Its length of 6 is not a multiple of
    // four, so it is printed unchanged.
    QTest::newRow("CheckDigit without padding is not Base64")
        << false << cd << check(QStringLiteral("QUJDRA")) << QStringList{"CheckDigit=QUJDRA"};
    QTest::newRow("CheckDigit empty element keeps its blank")
        << false << cd << check(QString()) << QStringList{"CheckDigit= "};
    // A line break alone is Base64 for nothing, so the value ends up empty and its line is
    // removed. The empty element in the row before has already become a blank, and that stays.
    QTest::newRow("CheckDigit that decodes to nothing is removed")
        << false << cd << check(QStringLiteral("\n")) << QStringList{};

    // The drug kind keeps numbers up to 18 as rows, so 15 and 16 are still ticks here, whereas the
    // device kind stops at 14.
    QTest::newRow("drug certificates 1 to 16 are all rows")
        << true << QString() << certificates(16, QStringLiteral("证明"))
        << (kNoPrescription + rows(1, 16));
    // A title carries the certificate's text where a row carries a tick, so the empty 16th gives a
    // title line with an empty value.
    QTest::newRow("device certificates 15 and 16 are titles")
        << false << QString() << certificates(16, QStringLiteral("证明"))
        << (rows(1, 14) + QStringList{"CertificateTitle15=证明15", "CertificateTitle16="});
    QTest::newRow("drug boundary 18/19; titles keep their spaces")
        << true << QString()
        << QStringLiteral("<DocInfo><file18>甲</file18><file19>  额外证明 </file19></DocInfo>")
        << (kNoPrescription + QStringList{"Row18=√", "CertificateTitle19=  额外证明 "});
    QTest::newRow("device boundary 14/15")
        << false << QString() << QStringLiteral("<DocInfo><file14>甲</file14><file15>乙</file15></DocInfo>")
        << QStringList{"Row14=√", "CertificateTitle15=乙"};
    // The number is what remains once each "file" is taken out: 07 is read as 7 and filefile2 as
    // 2. Lines follow the order of the elements in the data, not their numbers, hence 3, 7, 2.
    QTest::newRow("a row of spaces only is unticked; numbers read as written")
        << false << QString()
        << QStringLiteral("<DocInfo><file3>   </file3><file07>x</file07><filefile2>y</filefile2></DocInfo>")
        << QStringList{"Row3=", "Row7=√", "Row2=√"};
    QTest::newRow("no DocInfo adds no rows")
        << false << cls << adv(QStringLiteral("网")) << QStringList{"advClass=网"};
    QTest::newRow("an empty section print still gives the fixed lines")
        << true << QStringLiteral("") << QStringLiteral("<DocInfo><file1>甲</file1></DocInfo>")
        << (kNoPrescription + QStringList{"Row1=√"});
}

void TestPrintParameters::build()
{
    QFETCH(bool, drug);
    QFETCH(QString, printSection);
    QFETCH(QString, body);
    QFETCH(QStringList, expected);

    const auto print = prepare(printSection, body);
    print->BuildParameters(drug ? QStringLiteral("dda") : QStringLiteral("dma"));
    QCOMPARE(print->parameters().lines(), expected);
}

// Each row has data that must stop the build for both kinds, with the part of the message that
// tells the user where to look.
void TestPrintParameters::buildErrors_data()
{
    QTest::addColumn<QString>("printSection");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("inMessage");

    // The valid file1 before it does not help: one bad number stops the whole build.
    QTest::newRow("certificate number with letters")
        << QString() << QStringLiteral("<DocInfo><file1>甲</file1><fileX>乙</fileX></DocInfo>") << QStringLiteral("X");
    QTest::newRow("certificate without a number")
        << QString() << QStringLiteral("<DocInfo><file></file></DocInfo>") << QStringLiteral("file");
    QTest::newRow("certificate number with a fraction")
        << QString() << QStringLiteral("<DocInfo><file1.5>甲</file1.5></DocInfo>") << QStringLiteral("1.5");
    // prepare names the data file a.dat, so this part shows that the message gives the file as
    // well as the element.
    QTest::newRow("certificate holding elements")
        << QString() << QStringLiteral("<DocInfo><file1><a>甲</a></file1></DocInfo>")
        << QStringLiteral("a.dat”：元素“file1”含有下级元素，不是文本，无法读取。");
    // For a mapped value the message gives the whole path from the mapping, not just the last
    // element's name.
    QTest::newRow("mapped element holding elements")
        << QStringLiteral("Name=Session_AdvInfo_Name\r\n")
        << QStringLiteral("<AdvInfo><Name><First>复方</First></Name></AdvInfo>")
        << QStringLiteral("a.dat”：元素“Session_AdvInfo_Name”含有下级元素，不是文本，无法读取。");
}

void TestPrintParameters::buildErrors()
{
    QFETCH(QString, printSection);
    QFETCH(QString, body);
    QFETCH(QString, inMessage);

    // Each kind gets a freshly prepared driver, so lines from a build that stopped halfway cannot
    // reach the second one.
    for (const bool drug : {true, false}) {
        const auto print = prepare(printSection, body);
        try {
            print->BuildParameters(drug ? QStringLiteral("dda") : QStringLiteral("dma"));
            QFAIL("the build did not stop");
        } catch (const KelvoError &e) {
            QVERIFY2(e.message().contains(inMessage), qPrintable(e.message()));
        }
    }
}

void TestPrintParameters::namesTwice_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expectedShi");

    // The mapped SHI line comes first, the check mark's line after it.
    QTest::newRow("drug report takes the last line") << QStringLiteral("a.dda") << QStringLiteral("√");
    QTest::newRow("drug extension in capitals") << QStringLiteral("b.DDA") << QStringLiteral("√");
    QTest::newRow("device report takes the first line") << QStringLiteral("c.dma") << QStringLiteral("映射");
}

// Each kind has its own copy of a project, so the file that is open shows which kind was chosen
// from the data file's extension.
void TestPrintParameters::namesTwice()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expectedShi);

    const QString dir = m_tmp.filePath(QStringLiteral("twice"));
    const QString section = QStringLiteral("SHI=Session_AdvInfo_Shi\r\nadvClass=Session_AdvInfo_Class\r\n");
    const QString drugProject = writeKind(dir + QStringLiteral("/drug"), section);
    const QString deviceProject = writeKind(dir + QStringLiteral("/device"), section);
    // writeKind has already put a project file there, and QFile::copy does not overwrite, so it
    // must go first.
    QFile::remove(drugProject);
    QFile::remove(deviceProject);
    QVERIFY(QFile::copy(fixture(QStringLiteral("drug/rave.rav")), drugProject));
    QVERIFY(QFile::copy(fixture(QStringLiteral("device/rave.rav")), deviceProject));
    const QString data = QDir(dir).filePath(fileName);
    writeDataFile(data, QStringLiteral("<AdvInfo><Shi>映射</Shi><Class>视</Class></AdvInfo>"));

    TMyPrint print(nullptr);
    print.SetProject(QStringLiteral("dda"), drugProject);
    print.SetProject(QStringLiteral("dma"), deviceProject);
    DialogScript recorder;
    QString projectFile;
    ReportParameters seen;
    // Project file and parameters are copied while the set-up window is up. By the time LoadData
    // returns the project is closed, as the last check shows.
    recorder.handleModals([&](QDialog *) {
        projectFile = print.reportProject().projectFile();
        seen = print.reportProject().parameters();
        return 0;
    });
    print.LoadData(data);

    QCOMPARE(recorder.summary(), QStringList{"modal|输出设置|OutputSetup"});
    // The capital .DDA row counts as drug here too, because only names ending in dma belong to the
    // device kind.
    const bool drug = !fileName.endsWith(QLatin1String("dma"));
    QCOMPARE(projectFile, drug ? drugProject : deviceProject);
    QCOMPARE(seen.value(QStringLiteral("SHI")), expectedShi);
    QCOMPARE(seen.value(QStringLiteral("SHENG")), QStringLiteral(" "));
    // The prescription lines belong to the drug kind alone, so this also shows that the right
    // kind's rules were used.
    QCOMPARE(seen.contains(QStringLiteral("CFY")), drug);
    QVERIFY(!print.reportProject().isOpen());
}

KELVO_REGISTER_TEST(TestPrintParameters)
#include "TestPrintParameters.moc"
