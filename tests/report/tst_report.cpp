/*
 * Tests ReportProject in a program of its own: loading, saving and painting of form pages.
 * Projects are read from fixtures, from small files written to a temporary directory or built from
 * items, then painted onto a recording device and judged by the runs and counts it collected. The
 * main function at the end prepares the environment, creates the application and hands one test
 * object to Qt Test, which runs initTestCase before the other slots. Rows from a _data slot reach
 * the test of the same name through QFETCH, by column name and type.
 */
#include "KelvoError.h"
#include "RecordingDevice.h"
#include "ReportProject.h"
#include "TextCodec.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Has to stand at the very start of a written file, as XML allows the declaration nowhere else.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The macro must be a string literal for this to compile, and it brings its own slash to the name.
QString fixture(const QString &name)
{
    return QStringLiteral(KELVO_FIXTURES "/") + name;
}

using Recording = RecordingDevice::Recording;

// Returns the recorded runs one by one, so a test can ask for an exact number of runs as well as
// for their text.
QStringList runTexts(const Recording &device)
{
    QStringList t;
    for (const auto &r : device.texts)
        t << r.text;
    return t;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp;

    // Replaces an existing file of that name; loadErrors counts on this when it writes bad.rav for
    // row after row. QFile closes at the end of the function, so the content can be read as soon
    // as the path is returned.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_tmp.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

    // Creates a device for this call alone and returns a copy of what it recorded. The page counts
    // from 0. Scaling device and painter by the same factor keeps the items in 640 x 903 form
    // units, while recorded positions and sizes are in device units.
    Recording paint(const ReportProject &project, int page, const ReportParameters &params,
                          bool statics = true, bool fields = true, qreal scale = 1.0)
    {
        RecordingDevice device(QSize(qRound(640 * scale), qRound(903 * scale)));
        QPainter p(&device);
        p.scale(scale, scale);
        project.paintPage(page, p, params, statics, fields);
        p.end();
        return device.recording;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // Takes effect where 宋体 is missing. It has to be in place before a page is painted, since
        // the fitting of text depends on the widths of the font that is found.
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    }

    // Pairs a faulty document with words expected in the error. Most rows name the attribute at
    // fault in quotation marks; the row that is not well-formed leaves the fragment empty, which
    // accepts any text.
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
        // Puts a valid page before the faulty one, so the message has to say page 2. Page numbers
        // in messages start at 1, the indexes used in the calls at 0.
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
    }

    void loadErrors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fragment);
        const QString path = write(QStringLiteral("bad.rav"), kHead + content);
        // Three outcomes are kept apart: a load that succeeds reaches QFAIL, a KelvoError is
        // examined, and another exception is left uncaught.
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
        // The parent directory does not exist either, so the load cannot get as far as parsing.
        // The message has to carry the path, or a user could not tell which file is missing.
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
        // Index 5 is past the two pages. The answer is the default QSize of -1 x -1, not a
        // failure.
        QCOMPARE(p.pageSize(5), QSize());
        QCOMPARE(p.items(0).size(), 6);
        QCOMPARE(p.items(0).at(1).lineStyle, ReportItem::LineStyle::Dash);
        QCOMPARE(p.items(0).at(2).align, Qt::AlignHCenter | Qt::AlignVCenter);
        QVERIFY(p.items(0).at(2).bold);
        // Checks the order too, first page before second, and that no name is listed twice. The
        // inner parentheses protect the commas from the macro.
        QCOMPARE(p.parameterNames(), (QStringList{"UnitName1", "advClass", "Memo", "AdvPic"}));
    }

    // What the maker's tool writes, the print program reads back unchanged,
    // in GB2312 with characters the code page lacks kept as references.
    void saveRoundTrip()
    {
        ReportProject p;
        p.setName(QStringLiteral("医疗器械广告审查申请表"));
        const int page = p.addPage(QSize(640, 903));
        p.addItem(page, ReportItem::makeLine(10, 20.5, 300, 20.5, 2));
        p.addItem(page, ReportItem::makeRect(QRectF(10, 10, 100, 50), 0, QColor(0xee, 0xee, 0xee)));
        // Neither 镕 nor € exists in GB2312. Plain encoding would lose them, so their return below
        // depends on the references that save writes.
        p.addItem(page, ReportItem::makeText(QRectF(10, 10, 200, 40), QStringLiteral("第一行\n镕€ 第二行"), 16,
                                             Qt::AlignRight | Qt::AlignBottom, true));
        ReportItem field = ReportItem::makeField(QRectF(5, 5, 50, 20), QStringLiteral("CertificateTitle15"), 12,
                                                 Qt::AlignLeft | Qt::AlignTop, true);
        // Changed on the local item before addItem, so that the added field carries it.
        field.minFontSize = 6;
        p.addItem(page, field);
        p.addItem(page, ReportItem::makeImage(QRectF(0, 100, 640, 400), QStringLiteral("AdvPic")));
        const QString path = m_tmp.filePath(QStringLiteral("round.rav"));
        p.save(path);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are checked apart from the reload, which would not notice if writer and reader
        // shared a wrong encoding.
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        QVERIFY(bytes.contains(TextCodec::encode(QStringLiteral("医疗器械广告审查申请表"))));

        const ReportProject q = ReportProject::load(path);
        QCOMPARE(q.name(), p.name());
        QCOMPARE(q.pageCount(), 1);
        QCOMPARE(q.items(0).size(), 5);
        // Both lists hold the five items added above, one of each kind, and the comparison goes by
        // position, so their order has to survive as well. A sixth item would need the count and
        // this limit changed together.
        for (int i = 0; i < 5; ++i) {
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
        }
        // The field is the fourth item, at index 3. Its smallest size differs from its font size
        // of 12, so mixing up the two would show.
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

        // The same values are painted three times with different flags. Here the static layer is
        // off: the company name stays, the caption 申请单位 goes, and the sum of 0 rules out lines as
        // well as rectangles.
        const Recording fieldsOnly = paint(p, 0, params, false, true);
        QVERIFY(fieldsOnly.allText().contains(QStringLiteral("虚构示例制药有限公司")));
        QVERIFY(!fieldsOnly.allText().contains(QStringLiteral("申请单位")));
        QCOMPARE(fieldsOnly.lines + fieldsOnly.rects, 0);

        // With fields off, the beginning of the supplied name is enough to prove that no part of
        // it was printed.
        const Recording staticOnly = paint(p, 0, params, true, false);
        QVERIFY(staticOnly.allText().contains(QStringLiteral("申请单位")));
        QVERIFY(!staticOnly.allText().contains(QStringLiteral("虚构")));
    }

    void parameterNamesIgnoreCaseAndMissingPrintNothing()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        // The key differs from the fixture's UnitName1 in case alone. One run in the result means
        // that fields without a value stay silent.
        const Recording d = paint(p, 0, {{"UNITNAME1", QStringLiteral("甲")}}, false, true);
        QCOMPARE(runTexts(d), QStringList{QStringLiteral("甲")});
        const Recording none = paint(p, 0, {}, false, true);
        QVERIFY(none.texts.isEmpty());
        // An index beyond the last page paints nothing, although statics and fields are both on by
        // default.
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
        QTest::newRow("long name") << QStringLiteral("虚构示例医疗器械科技发展集团股份有限公司华东地区销售分公司") << true;
        QTest::newRow("long latin") << QStringLiteral("applications.department.of.example@example.invalid") << true;
        // At size 14 this would need roughly 400 x 14 = 5600 units in a box of 200, so it tests
        // the case beyond ordinary shrinking.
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
        // Repeats the fitting on a device four times as fine; size 14 has to appear there as 56
        // pixels when nothing shrinks.
        for (qreal scale : {1.0, 4.0}) {
            const Recording d = paint(p, 0, {{"F", text}}, true, true, scale);
            QVERIFY(!d.texts.isEmpty());
            const QRectF deviceBox(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale);
            for (const auto &run : d.texts) {
                QVERIFY2(run.position.x() >= deviceBox.left() - 0.5, qPrintable(run.text));
                QVERIFY2(run.position.y() >= deviceBox.top(), qPrintable(run.text));
                // Exempts the row of 400 characters from the right and bottom limits, where cut
                // text may still be recorded beyond the box. The remaining rows have to fit
                // completely, with one form unit of slack at the right.
                if (!text.startsWith(QChar(0x836F)) || text.size() < 100) {
                    QVERIFY2(run.bounds.right() <= deviceBox.right() + scale, qPrintable(run.text));
                    QVERIFY2(run.position.y() <= deviceBox.bottom() + 0.5, qPrintable(run.text));
                }
                if (shrinks)
                    QVERIFY(run.pixelSize < 14 * scale);
                else
                    QCOMPARE(run.pixelSize, 14 * scale);
            }
        }
    }

    void memoWrapsOntoLines()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        const QString memo = QStringLiteral("本品为虚构示例。\r\n用于演示多行文字在框内自动换行的效果，不代表任何真实产品。");
        const Recording d = paint(p, 1, {{"Memo", memo}}, false, true);
        // Counts lines by their rounded baselines. The line break in the memo accounts for two, so
        // three or more prove that the box wrapped the text.
        QSet<int> baselines;
        for (const auto &run : d.texts)
            baselines.insert(qRound(run.position.y()));
        QVERIFY2(baselines.size() >= 3, "a long memo printed on fewer than three lines");
        QString joined = d.allText();
        // Removes breaks that wrapping may have put inside the phrase, which is the memo's last
        // one.
        joined.remove(QChar::LineSeparator);
        QVERIFY(joined.contains(QStringLiteral("不代表任何真实产品。")));
    }

    void imageFieldDrawsThePicture()
    {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString jpg = m_tmp.filePath(QStringLiteral("ad.jpg"));
        QVERIFY(picture.save(jpg, "JPEG"));
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        QCOMPARE(paint(p, 1, {{"AdvPic", jpg}}).images, 1);
        // A missing picture leaves the count at 0 and raises no error, so the rest of the page can
        // still print.
        QCOMPARE(paint(p, 1, {{"AdvPic", m_tmp.filePath(QStringLiteral("gone.jpg"))}}).images, 0);
        QCOMPARE(paint(p, 1, {{"AdvPic", jpg}}, true, false).images, 0);

        // Needs real pixels, as the count says nothing about shape or place. The scale is the
        // smaller of 300 / 800 and 200 / 600, one third, which gives the 266 x 200 below.
        QImage target(640, 903, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        p.paintPage(1, painter, {{"AdvPic", jpg}});
        painter.end();
        // 800 x 600 fitted into 300 x 200 keeps its shape: 266 x 200, centred.
        QCOMPARE(target.pixelColor(190, 300).red() > 200 && target.pixelColor(190, 300).green() < 60, true);
        // White here shows that the picture was not stretched to the full 300 units; about 17 stay
        // free at each side.
        QCOMPARE(target.pixelColor(45, 300), QColor(Qt::white));
    }

    void paintsIntoAPdf()
    {
        const ReportProject p = ReportProject::load(fixture(QStringLiteral("small.rav")));
        const QString pdf = m_tmp.filePath(QStringLiteral("out.pdf"));
        {
            // Writer and painter live in a block of their own, so both are finished before the
            // file is opened for reading.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(300);
            QPainter painter(&writer);
            for (int i = 0; i < p.pageCount(); ++i) {
                // The first page exists as soon as painting begins, so a new one is requested only
                // between pages.
                if (i > 0)
                    writer.newPage();
                // Fits the form's height of 903 units to the printable height; a viewport 1806
                // high would give a factor of 2. The transform is reset before scaling, or the
                // factors of successive pages would multiply.
                const qreal s = painter.viewport().height() / 903.0;
                painter.resetTransform();
                painter.scale(s, s);
                p.paintPage(i, painter, {{"UnitName1", QStringLiteral("虚构示例制药有限公司")}});
            }
        }
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Text is embedded as text: a font with a Unicode map, not an outline.
        QVERIFY(bytes.contains("/ToUnicode"));
        // Three possible characters after "Page" are counted, which leaves out the /Type /Pages
        // node of the page tree.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
    }
};

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so this has to come
    // before it. The offscreen plugin lets the tests paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application and so destroyed after it, which keeps the directory in
    // place for as long as Qt may use it.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestReport t;
    // The result is the number of failed tests, so the program ends with 0 only when none failed.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_report.moc"
