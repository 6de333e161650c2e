/*
 * Checks how report projects load, save, lay out and paint. A project comes from a fixture, from
 * XML written into a shared temporary folder, or from items added in memory; ReportLayout::prepare
 * joins it with parameter values, and paintPage draws one page by its zero-based index. Most
 * checks paint onto a RecordingDevice and then examine the recorded text runs and the counts of
 * lines, rectangles and images; two paint into a real image and a PDF. The two flags of paintPage
 * choose static items and parameter fields separately, which lets a test look at one kind alone.
 * Slots ending in _data supply the rows for the slot of the same name.
 */
#include "KelvoError.h"
#include "RecordingDevice.h"
#include "ReportLayout.h"
#include "ReportProject.h"
#include "TestRegistry.h"
#include "TextCodec.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Put in front of the XML that the tests write themselves. The bodies are plain ASCII, so the
// declared UTF-8 holds for them.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// KELVO_FIXTURES has to be a string literal, because it is joined to "/" when the program is
// compiled.
QString fixture(const QString &name)
{
    return QStringLiteral(KELVO_FIXTURES "/") + name;
}

using Recording = RecordingDevice::Recording;

// Text without white space of any kind, line separators included.
QString squeezed(const QString &text)
{
    // Wrapping and spacing differ between the text given and the text painted, so both sides of a
    // comparison must go through here. "第 1 页" becomes "第1页"; the full-width space counts as white
    // space too.
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar::LineSeparator)
            out.append(c);
    }
    return out;
}

// n paragraphs of a memo, each one told apart by its number.
QString paragraphs(int n)
{
    // The join puts CR LF between paragraphs and none after the last, so paragraphs(2) holds one
    // break. The numbers make a lost, repeated or misplaced paragraph show up when texts are
    // compared.
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("第%1段：本段为虚构示例文字，用于检验续页是否完整地印出每一段内容，不代表任何真实产品。").arg(i);
    return list.join(QStringLiteral("\r\n"));
}

// Keeps the runs in the order they were painted. Comparing the result with a one-element list also
// proves that no other run was painted.
QStringList runTexts(const Recording &device)
{
    QStringList t;
    for (const auto &r : device.texts)
        t << r.text;
    return t;
}

} // namespace

// The helpers stand outside the slots section, so Qt Test does not treat them as tests.
class TestReport : public QObject {
    Q_OBJECT

private:
    // Shared by the tests and deleted with this object. A test that needs its file kept intact
    // must use a name of its own.
    QTemporaryDir m_tmp;

    // WriteOnly empties an existing file, which lets every loadErrors row reuse bad.rav. The file
    // is flushed and closed when f goes out of scope, so the caller can load the returned path at
    // once. A failed open ends the whole run, because a Qt Test check cannot return a path from
    // here.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_tmp.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

    // The device and the painter grow by the same scale, so the layout still works in page units
    // while the recording holds device pixels. At scale 4 the device is 2560 x 3612 and a 14-pixel
    // font is recorded as 56. The device size is always based on 640 x 903, whatever the page size
    // of the project.
    Recording paint(const ReportProject &project, int page, const ReportParameters &params,
                          bool statics = true, bool fields = true, qreal scale = 1.0)
    {
        RecordingDevice device(QSize(qRound(640 * scale), qRound(903 * scale)));
        QPainter p(&device);
        p.scale(scale, scale);
        ReportLayout::prepare(project, params).paintPage(page, p, statics, fields);
        p.end();
        return device.recording;
    }

    // Everything a prepared page prints, as painted.
    static QString pageText(const ReportLayout &layout, int page, bool statics, bool fields)
    {
        // Unlike paint(), this takes a layout that is already prepared, so a test can read many
        // pages without laying them out again. The size comes from the layout because continuation
        // sheets are pages of the layout but not of the project.
        RecordingDevice device(layout.pageSize(page));
        QPainter p(&device);
        layout.paintPage(page, p, statics, fields);
        p.end();
        return device.recording.allText();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // The substitution holds for the whole process and has to be in place before any text is
        // measured. Otherwise line breaks and widths would depend on whichever font the system
        // picks when this family is not installed.
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    }

    // The fragment is a piece of the message that must name the faulty attribute, element or page.
    // An empty fragment asks only for a message that is not empty.
    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("not well-formed") << QByteArray("<report><page>") << QString();
        QTest::newRow("wrong root") << QByteArray("<rave/>") << QStringLiteral("<report>");
        QTest::newRow("version 2") << QByteArray("<report version=\"2\"/>") << QStringLiteral("版本");
        QTest::newRow("page without height") << QByteArray("<report><page width=\"640\"/></report>")
                                             << QStringLiteral("\"height\"");
        QTest::newRow("page of zero width") << QByteArray("<report><page width=\"0\" height=\"903\"/></report>")
                                            << QStringLiteral("第 1 页");
        QTest::newRow("field without param")
            << QByteArray("<report><page width=\"640\" height=\"903\"><field x=\"1\" y=\"1\" w=\"9\" h=\"9\"/></page></report>")
            << QStringLiteral("\"param\"");
        // The first page is valid and the fault is on the second, so the message must count pages
        // from 1. A zero-based index would print 1 here and fail.
        QTest::newRow("text of no width")
            << QByteArray("<report><page width=\"640\" height=\"903\"/><page width=\"640\" height=\"903\">"
                          "<text x=\"1\" y=\"1\" w=\"0\" h=\"9\">a</text></page></report>")
            << QStringLiteral("第 2 页的 <text>");
        QTest::newRow("coordinate not a number")
            << QByteArray("<report><page width=\"640\" height=\"903\"><line x1=\"a\" y1=\"1\" x2=\"9\" y2=\"9\"/></page></report>")
            << QStringLiteral("\"x1\"");
        QTest::newRow("unknown alignment")
            << QByteArray("<report><page width=\"640\" height=\"903\"><text x=\"1\" y=\"1\" w=\"9\" h=\"9\" align=\"middle\">a</text></page></report>")
            << QStringLiteral("\"align\"");
        QTest::newRow("bad colour")
            << QByteArray("<report><page width=\"640\" height=\"903\"><rect x=\"1\" y=\"1\" w=\"9\" h=\"9\" fill=\"nocolour\"/></page></report>")
            << QStringLiteral("\"fill\"");
        // Numbers an integer cannot hold, or that make fitting endless.
        const QByteArray page = "<report><page width=\"640\" height=\"903\">";
        QTest::newRow("box width beyond an integer")
            << page + "<rect x=\"1\" y=\"1\" w=\"1e10\" h=\"9\"/></page></report>" << QStringLiteral("\"w\"");
        // 2e9 still fits a 32-bit integer, whose largest value is 2147483647, so a check for
        // overflow alone would accept it. The size needs a limit of its own.
        QTest::newRow("font size of two thousand million")
            << page + "<text x=\"1\" y=\"1\" w=\"9\" h=\"9\" size=\"2e9\">a</text></page></report>"
            << QStringLiteral("\"size\"");
        // One above the largest size accepted: largestNumbersLoad loads a field of size 1000.
        QTest::newRow("font size beyond the largest")
            << page + "<field param=\"F\" x=\"1\" y=\"1\" w=\"9\" h=\"9\" size=\"1001\"/></page></report>"
            << QStringLiteral("\"size\"");
        QTest::newRow("smallest size beyond an integer")
            << page + "<field param=\"F\" x=\"1\" y=\"1\" w=\"9\" h=\"9\" minsize=\"1e10\"/></page></report>"
            << QStringLiteral("\"minsize\"");
        // NaN makes every ordered comparison false, so a test for "too small or too large" would
        // let it through.
        QTest::newRow("coordinate nan")
            << page + "<line x1=\"nan\" y1=\"1\" x2=\"9\" y2=\"9\"/></page></report>" << QStringLiteral("\"x1\"");
        QTest::newRow("height infinite")
            << page + "<image param=\"P\" x=\"1\" y=\"1\" w=\"9\" h=\"inf\"/></page></report>" << QStringLiteral("\"h\"");
        // Each side fits an integer easily but lies beyond the 100000 that largestNumbersLoad
        // accepts. The message is expected to speak of the range and not to name an attribute.
        QTest::newRow("box of absurd size")
            << page + "<field param=\"F\" x=\"1\" y=\"1\" w=\"1e6\" h=\"1e6\"/></page></report>" << QStringLiteral("超出范围");
        QTest::newRow("page wider than an integer")
            << QByteArray("<report><page width=\"1e10\" height=\"903\"/></report>") << QStringLiteral("\"width\"");
        QTest::newRow("pen of negative width")
            << page + "<line x1=\"1\" y1=\"1\" x2=\"9\" y2=\"9\" width=\"-2\"/></page></report>"
            << QStringLiteral("\"width\"");
        QTest::newRow("page number without a box")
            << page + "<pagenumber x=\"1\" y=\"1\">%p</pagenumber></page></report>" << QStringLiteral("缺少属性");
    }

    // The largest numbers the format allows still load and print.
    void largestNumbersLoad()
    {
        // With x at -100000 and a width of 100000 the box ends at x 0, so it lies wholly left of
        // the page and must still load. Equal size and minsize leave the fitting no smaller size
        // to try.
        const QString path = write(QStringLiteral("large.rav"),
                                   QByteArray(kHead) + "<report><page width=\"100000\" height=\"100000\">"
                                   "<field param=\"F\" x=\"-100000\" y=\"0\" w=\"100000\" h=\"100000\" size=\"1000\" minsize=\"1000\"/>"
                                   "</page></report>");
        const ReportProject p = ReportProject::load(path);
        QCOMPARE(p.items(0).at(0).fontSize, 1000);
        // One letter of size 1000 fits easily in a box 100000 wide and high, so no continuation
        // sheet may be added to the single page.
        const ReportLayout layout = ReportLayout::prepare(p, {{"F", QStringLiteral("短")}});
        QCOMPARE(layout.pageCount(), 1);
    }

    void loadErrors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fragment);
        const QString path = write(QStringLiteral("bad.rav"), kHead + content);
        // Only KelvoError counts as a proper refusal. If load returns normally, QFAIL records the
        // failure and leaves the slot.
        try {
            ReportProject::load(path);
            QFAIL("a broken project loaded");
        } catch (const KelvoError &e) {
            QVERIFY2(!e.message().isEmpty(), "an error without text");
            if (!fragment.isEmpty())
                QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
        }
    }

    void missingFileNamesTheFile()
    {
        // The searched word is in the folder part of the path, so a message giving only "rave.rav"
        // would not pass.
        const QString path = m_tmp.filePath(QStringLiteral("nowhere/rave.rav"));
        try {
            ReportProject::load(path);
            QFAIL("a missing project loaded");
        } catch (const KelvoError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("nowhere")), qPrintable(e.message()));
        }
    }

    void malformedFixtureGivesParserText()
    {
        try {
            ReportProject::load(fixture(QStringLiteral("malformed.rav")));
            QFAIL("a malformed project loaded");
        } catch (const KelvoError &e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    void loadsPagesAndParameters()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        QCOMPARE(p.name(), QStringLiteral("测试报表"));
        QCOMPARE(p.pageCount(), 2);
        QCOMPARE(p.pageSize(0), QSize(640, 903));
        // An index past the last page gives a default QSize, which is invalid (-1 x -1), and not
        // an error.
        QCOMPARE(p.pageSize(5), QSize());
        QCOMPARE(p.items(0).size(), 6);
        // Items are reached by their position in the fixture, so adding one to small.rav ahead of
        // these shifts the indexes.
        QCOMPARE(p.items(0).at(1).lineStyle, ReportItem::LineStyle::Dash);
        QCOMPARE(p.items(0).at(2).align, Qt::AlignHCenter | Qt::AlignVCenter);
        QVERIFY(p.items(0).at(2).bold);
        // The names cover both pages and keep their order and spelling. The extra parentheses stop
        // the macro from splitting the braced list at its commas.
        QCOMPARE(p.parameterNames(), (QStringList{"UnitName1", "advClass", "Memo", "AdvPic"}));
    }

    // What the maker's tool writes, the print program reads back unchanged,
    // in GB2312 with characters the code page lacks kept as references.
    void saveRoundTrip()
    {
        ReportProject p;
        p.setName(QStringLiteral("医疗器械广告审查申请表"));
        const int page = p.addPage(QSize(640, 903));
        // The half-pixel coordinate shows that fractions survive the file and are not rounded to
        // whole pixels.
        p.addItem(page, ReportItem::makeLine(10, 20.5, 300, 20.5, 2));
        p.addItem(page, ReportItem::makeRect(QRectF(10, 10, 100, 50), 0, QColor(0xee, 0xee, 0xee)));
        // This text carries a line break as well as two characters outside GB2312, 镕 and €. The
        // comparison of b.text below fails if either is lost on the way.
        p.addItem(page, ReportItem::makeText(QRectF(10, 10, 200, 40), QStringLiteral("第一行\n镕€ 第二行"), 16,
                                             Qt::AlignRight | Qt::AlignBottom, true));
        ReportItem field = ReportItem::makeField(QRectF(5, 5, 50, 20), QStringLiteral("CertificateTitle15"), 12,
                                                 Qt::AlignLeft | Qt::AlignTop, true);
        field.minFontSize = 6;
        field.label = QStringLiteral("证明文件目录第 15 项");
        p.addItem(page, field);
        p.addItem(page, ReportItem::makeImage(QRectF(0, 100, 640, 400), QStringLiteral("AdvPic")));
        p.addItem(page, ReportItem::makePageNumber(QRectF(40, 873, 560, 18), QStringLiteral("第 %p 页　共 %n 页")));
        p.setSheetNumber(QStringLiteral("申请编号："), QStringLiteral("PDAID"));
        const QString path = m_tmp.filePath(QStringLiteral("round.rav"));
        p.save(path);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        // The name must appear as GB2312 bytes. Writing every Chinese character as a reference
        // would load back equally well but fail here.
        QVERIFY(bytes.contains(TextCodec::encode(QStringLiteral("医疗器械广告审查申请表"))));

        const ReportProject q = ReportProject::load(path);
        QCOMPARE(q.name(), p.name());
        QCOMPARE(q.pageCount(), 1);
        QCOMPARE(q.items(0).size(), 6);
        QCOMPARE(q.sheetNumberLabel(), QStringLiteral("申请编号："));
        QCOMPARE(q.sheetNumberParam(), QStringLiteral("PDAID"));
        // Items are paired by index, so the order in the file matters as much as the values: later
        // items paint over earlier ones.
        for (int i = 0; i < 6; ++i) {
            const ReportItem &a = p.items(0).at(i);
            const ReportItem &b = q.items(0).at(i);
            QCOMPARE(b.kind, a.kind);
            QCOMPARE(b.line, a.line);
            QCOMPARE(b.rect, a.rect);
            QCOMPARE(b.penWidth, a.penWidth);
            QCOMPARE(b.fill, a.fill);
            QCOMPARE(b.text, a.text);
            QCOMPARE(b.param, a.param);
            QCOMPARE(b.fontSize, a.fontSize);
            QCOMPARE(b.bold, a.bold);
            QCOMPARE(b.align, a.align);
            QCOMPARE(b.wrap, a.wrap);
            QCOMPARE(b.label, a.label);
        }
        // The loop does not compare minFontSize. Item 3 is the field, the one given a smallest
        // size of 6 above.
        QCOMPARE(q.items(0).at(3).minFontSize, 6);
    }

    void paintsParametersAsText()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        const ReportParameters params{{"UnitName1", QStringLiteral("虚构示例制药有限公司")}, {"advClass", "X"}};
        const Recording all = paint(p, 0, params);
        QVERIFY(all.allText().contains(QStringLiteral("虚构示例制药有限公司")));
        QVERIFY(all.allText().contains(QStringLiteral("药品广告审查申请表")));
        QVERIFY(all.lines >= 1);

        const Recording fieldsOnly = paint(p, 0, params, false, true);
        QVERIFY(fieldsOnly.allText().contains(QStringLiteral("虚构示例制药有限公司")));
        QVERIFY(!fieldsOnly.allText().contains(QStringLiteral("申请单位")));
        // Neither count can be negative, so a sum of 0 means no line and no rectangle was painted.
        QCOMPARE(fieldsOnly.lines + fieldsOnly.rects, 0);

        const Recording staticOnly = paint(p, 0, params, true, false);
        QVERIFY(staticOnly.allText().contains(QStringLiteral("申请单位")));
        QVERIFY(!staticOnly.allText().contains(QStringLiteral("虚构")));
    }

    void parameterNamesIgnoreCaseAndMissingPrintNothing()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        const Recording d = paint(p, 0, {{"UNITNAME1", QStringLiteral("甲")}}, false, true);
        // An exact match of the list, so fields without a value must not add even an empty run.
        QCOMPARE(runTexts(d), QStringList{QStringLiteral("甲")});
        const Recording none = paint(p, 0, {}, false, true);
        QVERIFY(none.texts.isEmpty());
        // Static items are switched on here, so the empty result shows that a page index out of
        // range paints no text at all, static text included.
        const Recording outOfRange = paint(p, 7, {{"UnitName1", "a"}});
        QVERIFY(outOfRange.texts.isEmpty());
    }

    // Text of any length stays inside its box: kept whole where it fits,
    // shrunk or wrapped where it does not, cut at the box as a last resort.
    void fieldsStayInTheirBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("short") << QStringLiteral("短名") << false;
        // At size 14 these 29 full-width letters need about 406 pixels on one line, and the box
        // has 200. Its height of 24 leaves no room for a second line of that size, so the font
        // must shrink.
        QTest::newRow("long name") << QStringLiteral("虚构示例医疗器械科技发展集团股份有限公司华东地区销售分公司") << true;
        QTest::newRow("long latin") << QStringLiteral("applications.department.of.example@example.invalid") << true;
        QTest::newRow("far too long") << QString(400, QChar(0x836F)) << true;
    }

    void fieldsStayInTheirBoxes()
    {
        QFETCH(QString, text);
        QFETCH(bool, shrinks);
        ReportProject p;
        p.addPage(QSize(640, 903));
        const QRectF box(100, 100, 200, 24);
        p.addItem(0, ReportItem::makeField(box, QStringLiteral("F"), 14, Qt::AlignLeft | Qt::AlignVCenter, false));
        // The second pass repeats the fitting on a device four times finer. The box 100, 100, 200
        // x 24 then lies at 400, 400 and measures 800 x 96.
        for (qreal scale : {1.0, 4.0}) {
            const Recording d = paint(p, 0, {{"F", text}}, true, true, scale);
            QVERIFY(!d.texts.isEmpty());
            const QRectF deviceBox(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale);
            for (const auto &run : d.texts) {
                QVERIFY2(run.position.x() >= deviceBox.left() - 0.5, qPrintable(run.text));
                QVERIFY2(run.position.y() >= deviceBox.top(), qPrintable(run.text));
                // Only the 400-letter row skips these two limits, as it may run past the box and
                // be cut there. Its left and top edges and its font size are still checked.
                if (!text.startsWith(QChar(0x836F)) || text.size() < 100) {
                    QVERIFY2(run.bounds.right() <= deviceBox.right() + scale, qPrintable(run.text));
                    QVERIFY2(run.position.y() <= deviceBox.bottom() + 0.5, qPrintable(run.text));
                }
                // Text that fits must keep exactly its own size: 14 at scale 1 and 56 at scale 4.
                if (shrinks)
                    QVERIFY(run.pixelSize < 14 * scale);
                else
                    QCOMPARE(run.pixelSize, 14 * scale);
            }
        }
    }

    // Nothing typed is lost: what a box cannot hold even at its smallest size
    // goes on continuation sheets, each part printed exactly once.
    void overflowGoesOnSheets_data()
    {
        // boxPage is the page that holds the field, counted from 1. label is the name expected on
        // the sheets and stays empty where nothing is carried over.
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<int>("boxPage");
        QTest::addColumn<QString>("label");
        QTest::newRow("a short memo fits") << QStringLiteral("Content") << paragraphs(2) << false << 1 << QString();
        QTest::newRow("40 paragraphs of content") << QStringLiteral("Content") << paragraphs(40) << true << 1
                                                  << QStringLiteral("广告内容");
        QTest::newRow("200,000 letters of content")
            << QStringLiteral("Content") << QString(200000, QChar(0x836F)) << true << 1 << QStringLiteral("广告内容");
        QTest::newRow("a long address fits when shrunk")
            << QStringLiteral("Email") << QStringLiteral("applications.department@example.invalid") << false << 1 << QString();
        QTest::newRow("100 Latin characters in a 173-pixel cell")
            << QStringLiteral("Email") << QString(100, QLatin1Char('m')) << true << 1 << QStringLiteral("电子邮箱");
        QTest::newRow("a field without a label is named by its parameter")
            << QStringLiteral("Note") << paragraphs(6) << true << 2 << QStringLiteral("Note");
        // squeezed() drops line breaks, so the text comparison cannot notice the 30 blank lines.
        // Only the expected absence of sheets tests them.
        QTest::newRow("blank lines at the end are not carried")
            << QStringLiteral("Note") << QStringLiteral("短句") + QString(30, QLatin1Char('\n')) << false << 2 << QString();
    }

    void overflowGoesOnSheets()
    {
        QFETCH(QString, param);
        QFETCH(QString, text);
        QFETCH(bool, overflows);
        QFETCH(int, boxPage);
        QFETCH(QString, label);
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("sheets.rav")));
        const ReportLayout layout = ReportLayout::prepare(p, {{param, text}});
        QCOMPARE(layout.formPageCount(), 2);
        const QList<ReportLayout::Continuation> carried = layout.continuations();
        QCOMPARE(carried.isEmpty(), !overflows);
        QCOMPARE(layout.sheetCount() > 0, overflows);

        // Only one parameter is set, so the fields of this page print the text of that box and
        // nothing else. That is why endsWith can find the reference to sheet 1 at the very end.
        const QString box = squeezed(pageText(layout, boxPage - 1, false, true));
        QCOMPARE(box.endsWith(squeezed(ReportLayout::referenceText(1))), overflows);
        // Collects the form pages and then the sheets in page order. PDAID has no value here, so
        // the sheets must not print an application number line; it would remain in the text and
        // break the comparison.
        QString printed;
        for (int page = 0; page < layout.pageCount(); ++page)
            printed += pageText(layout, page, false, true);
        printed = squeezed(printed);
        if (overflows) {
            const ReportLayout::Continuation c = carried.first();
            QCOMPARE(c.param, param);
            QCOMPARE(c.label, label);
            QCOMPARE(c.page, boxPage);
            QCOMPARE(c.firstSheet, 1);
            QCOMPARE(c.sheets, layout.sheetCount());
            // The sheets' own lines are taken out; the rest is the text, once.
            printed.remove(squeezed(ReportLayout::referenceText(1)));
            // The full-width brackets are literal and the ASCII ones form the group. For the label
            // 广告内容 and page 1 this removes 广告内容（接第1页） from the first sheet and 广告内容（续） from later
            // ones. A label containing pattern characters would need escaping.
            printed.remove(QRegularExpression(QStringLiteral("%1（(接第%2页|续)）").arg(label).arg(boxPage)));
        }
        // The lengths are compared first because a mismatch then prints two numbers. The check
        // after it does not print texts that may hold 200,000 letters.
        QCOMPARE(printed.size(), squeezed(text).size());
        QVERIFY(printed == squeezed(text));
    }

    // Page numbers count the sheets; every sheet names the report, the
    // application number, its field and its own number.
    void sheetsAreNumberedAndNamed()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("sheets.rav")));
        const ReportLayout plain = ReportLayout::prepare(p, {{"Content", paragraphs(2)}});
        QCOMPARE(plain.pageCount(), 2);
        QVERIFY(pageText(plain, 1, true, false).contains(QStringLiteral("第 2 页　共 2 页")));

        // Two fields overflow at once, Content on page 1 and Note on page 2, so the order and
        // numbering of their sheets can be checked together.
        const ReportLayout layout = ReportLayout::prepare(
            p, {{"PDAID", QStringLiteral("20260002")}, {"Content", paragraphs(120)}, {"Note", paragraphs(30)}});
        const QList<ReportLayout::Continuation> carried = layout.continuations();
        QCOMPARE(carried.size(), 2);
        const ReportLayout::Continuation content = carried.at(0);
        const ReportLayout::Continuation note = carried.at(1);
        QVERIFY2(content.sheets >= 2, "120 paragraphs fit on one sheet");
        // Sheet numbers run on from one field to the next: if Content takes 3 sheets, Note starts
        // at sheet 4.
        QCOMPARE(note.firstSheet, content.sheets + 1);
        QCOMPARE(layout.sheetCount(), content.sheets + note.sheets);
        const int total = layout.pageCount();
        QCOMPARE(total, 2 + layout.sheetCount());
        // The first form page already prints the total with the sheets included, so the overflow
        // must be settled before any page is painted.
        QVERIFY(pageText(layout, 0, true, false).contains(QStringLiteral("第 1 页　共 %1 页").arg(total)));
        QVERIFY(squeezed(pageText(layout, 1, false, true)).endsWith(squeezed(ReportLayout::referenceText(note.firstSheet))));
        for (int sheet = 1; sheet <= layout.sheetCount(); ++sheet) {
            // The two form pages have indexes 0 and 1, so sheet 1 is at index 2 and prints page
            // number 3.
            const int page = 2 + sheet - 1;
            const QString statics = pageText(layout, page, true, false);
            const QString fields = pageText(layout, page, false, true);
            QVERIFY2(statics.contains(QStringLiteral("附页 %1").arg(sheet)), qPrintable(statics));
            QVERIFY(statics.contains(QStringLiteral("第 %1 页　共 %2 页").arg(page + 1).arg(total)));
            QVERIFY(statics.contains(QStringLiteral("药品广告审查申请表")));
            QVERIFY(fields.contains(QStringLiteral("申请编号：20260002")));
            const bool ofContent = sheet <= content.sheets;
            // Each field's first sheet refers back to the page of its box, and the following ones
            // say only that they continue. The heading is painted with the fields, while the sheet
            // number, page number and report name are painted with the static items.
            const bool first = sheet == 1 || sheet == note.firstSheet;
            const QString name = ofContent ? QStringLiteral("广告内容") : QStringLiteral("Note");
            const QString heading = first ? QStringLiteral("%1（接第 %2 页）").arg(name).arg(ofContent ? 1 : 2)
                                          : QStringLiteral("%1（续）").arg(name);
            QVERIFY2(fields.contains(heading), qPrintable(fields.left(80)));
        }
    }

    // A box of huge letters carries its rest in readable text, not a sheet a
    // letter; one of tiny letters not in dots.
    void sheetsKeepTheirTextReadable_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("huge") << 900;
        QTest::newRow("tiny") << 2;
    }

    void sheetsKeepTheirTextReadable()
    {
        QFETCH(int, size);
        ReportProject p;
        p.addPage(QSize(640, 903));
        ReportItem f = ReportItem::makeField(QRectF(40, 40, 100, 20), QStringLiteral("F"), size);
        // A smallest size equal to the normal size forbids shrinking, so the text has to overflow
        // in both rows.
        f.minFontSize = size;
        p.addItem(0, f);
        const ReportLayout layout = ReportLayout::prepare(p, {{"F", QString(3000, QChar(0x836F))}});
        QCOMPARE(layout.continuations().size(), 1);
        // At 900 pixels a single letter is wider than the page. At 16 pixels, 3000 letters take
        // about 86 lines of 35 across a width of 560, which three sheets can hold.
        QVERIFY2(layout.sheetCount() <= 3, qPrintable(QString::number(layout.sheetCount())));
        RecordingDevice device(QSize(640, 903));
        QPainter painter(&device);
        // The form has one page, so index 1 is the first sheet.
        layout.paintPage(1, painter, false, true);
        painter.end();
        const auto &last = device.recording.texts.last();
        QVERIFY2(last.pixelSize >= 10 && last.pixelSize <= 16, qPrintable(QString::number(last.pixelSize)));
    }

    // Each line of a sheet stays inside the sheet's frame.
    void sheetLinesStayOnTheSheet()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("sheets.rav")));
        const ReportLayout layout = ReportLayout::prepare(p, {{"Content", paragraphs(60)}});
        // Without this check a layout with no sheets would skip the loop and pass without testing
        // anything.
        QVERIFY(layout.sheetCount() >= 1);
        for (int page = 2; page < layout.pageCount(); ++page) {
            RecordingDevice device(layout.pageSize(page));
            QPainter painter(&device);
            layout.paintPage(page, painter, false, true);
            painter.end();
            for (const auto &run : device.recording.texts) {
                // The frame runs from 40 to 600 across, and down to 859, which is 903 less 44. The
                // extra half pixel allows for rounding in the measured bounds.
                QVERIFY2(run.bounds.left() >= 40 && run.bounds.right() <= 600.5, qPrintable(run.text));
                QVERIFY2(run.bounds.bottom() <= 903 - 44 + 0.5, qPrintable(run.text));
            }
        }
    }

    void memoWrapsOntoLines()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        const QString memo = QStringLiteral("本品为虚构示例。\r\n用于演示多行文字在框内自动换行的效果，不代表任何真实产品。");
        const Recording d = paint(p, 1, {{"Memo", memo}}, false, true);
        // Runs on the same line share a baseline, so the set counts lines and not runs. The memo
        // has one typed break, which alone gives two lines; a third proves that wrapping took
        // place.
        QSet<int> baselines;
        for (const auto &run : d.texts)
            baselines.insert(qRound(run.position.y()));
        QVERIFY2(baselines.size() >= 3, "a long memo printed on fewer than three lines");
        QString joined = d.allText();
        // A wrap may fall inside the phrase searched for, so line separators are removed first.
        joined.remove(QChar::LineSeparator);
        QVERIFY(joined.contains(QStringLiteral("不代表任何真实产品。")));
    }

    void imageFieldDrawsThePicture()
    {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString jpg = m_tmp.filePath(QStringLiteral("ad.jpg"));
        // JPEG does not keep colours exactly, so the red is later checked by thresholds and not by
        // equality.
        QVERIFY(picture.save(jpg, "JPEG"));
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        QCOMPARE(paint(p, 1, {{"AdvPic", jpg}}).images, 1);
        // A picture file that is missing leaves the box empty and must not stop the page from
        // printing.
        QCOMPARE(paint(p, 1, {{"AdvPic", m_tmp.filePath(QStringLiteral("gone.jpg"))}}).images, 0);
        QCOMPARE(paint(p, 1, {{"AdvPic", jpg}}, true, false).images, 0);

        // The recording only counts images, so real pixels are needed to see where the picture
        // lands and in what shape.
        QImage target(640, 903, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        ReportLayout::prepare(p, {{"AdvPic", jpg}}).paintPage(1, painter);
        painter.end();
        // 800 x 600 fitted into 300 x 200 keeps its shape: 266 x 200, centred.
        QCOMPARE(target.pixelColor(190, 300).red() > 200 && target.pixelColor(190, 300).green() < 60, true);
        // The picture is 266 wide in a box of 300, which leaves about 17 blank pixels on either
        // side. A picture stretched to the full box would lose them.
        QCOMPARE(target.pixelColor(45, 300), QColor(Qt::white));
    }

    void paintsIntoAPdf()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        const QString pdf = m_tmp.filePath(QStringLiteral("out.pdf"));
        {
            // The inner block ends the painter and then the writer, in that order, which completes
            // the PDF before it is read back below.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(300);
            QPainter painter(&writer);
            const ReportLayout layout = ReportLayout::prepare(p, {{"UnitName1", QStringLiteral("虚构示例制药有限公司")}});
            for (int i = 0; i < p.pageCount(); ++i) {
                // Starting the painter already opens the first page, so calling newPage for it too
                // would leave a blank page in front.
                if (i > 0)
                    writer.newPage();
                // Fits the 903 page units to the printable height. A full A4 page at 300 dots per
                // inch is about 3508 pixels high, so the factor stays below 3.9.
                const qreal s = painter.viewport().height() / 903.0;
                // scale() multiplies the current transform, so without the reset the second page
                // would be enlarged by s twice.
                painter.resetTransform();
                painter.scale(s, s);
                layout.paintPage(i, painter);
            }
        }
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Text is embedded as text: a font with a Unicode map, not an outline.
        QVERIFY(bytes.contains("/ToUnicode"));
        // The character after "/Page" is part of each search, so that "/Type /Pages", the node of
        // the page tree, is not counted as a page.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
    }
};

// Q_OBJECT is used in a .cpp file, so the include below must bring in the meta-object code after
// the class is complete.
KELVO_REGISTER_TEST(TestReport)

#include "TestReport.moc"
