/*
 * Checks the shipped drug and device forms, as the build made them, against each other and against
 * the program's own load, save and print code. A test takes a kind's folder name, gets its
 * template, field map and report through ShippedKind, and where it needs live controls has build()
 * make a fresh panel. Field numbers tie these together: a control's tag is the key in the map's
 * "data" section, whose value is the path of an XML element, and "print" ties report parameters to
 * the same paths. One test instead runs the form maker as a separate process on a small source.
 * The tests share only a temporary folder, so they can run singly or in another order.
 */
#include "ControlTag.h"
#include "DataFile.h"
#include "TViewBinding.h"
#include "DateText.h"
#include "ElementPath.h"
#include "FieldPrefix.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "LoadView.h"
#include "ReportLayout.h"
#include "ReportProject.h"
#include "ShippedKind.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextCodec.h"
#include "XmlDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The order is part of the expectation: the title at index n - 1 belongs to the box CB_OWNER_URn
// and to the element Session_DocInfo_filen. With 18 titles here, the typed extra titles must begin
// at file19, so adding or moving a title shifts the numbers that certificateBoxes() expects.
const QStringList kDrugTitles = {
    QStringLiteral("申请人《营业执照》复印件"),
    QStringLiteral("申请人《药品生产许可证》复印件"),
    QStringLiteral("申请人《药品经营许可证》复印件"),
    QStringLiteral("药品生产企业同意其作为申请人的证明文件原件"),
    QStringLiteral("申请人的委托书原件"),
    QStringLiteral("代办人的营业执照复印件"),
    QStringLiteral("药品批准证明文件复印件"),
    QStringLiteral("《进口药品注册证》复印件"),
    QStringLiteral("《医药产品注册证》复印件"),
    QStringLiteral("批准的说明书复印件"),
    QStringLiteral("实际使用的标签"),
    QStringLiteral("实际使用的说明书"),
    QStringLiteral("非处方药品审核登记证书复印件"),
    QStringLiteral("进口药品代理机构资格证明文件复印件"),
    QStringLiteral("药品商品名称的证明文件复印件"),
    QStringLiteral("注册商标的证明文件复印件"),
    QStringLiteral("专利的证明文件复印件"),
    QStringLiteral("确认广告内容真实性的其他证明文件"),
};

// Ordered in the same way as the drug titles; with 14 entries the extra titles begin at file15.
const QStringList kDeviceTitles = {
    QStringLiteral("申请人《营业执照》复印件"),
    QStringLiteral("《医疗器械生产企业许可证》复印件"),
    QStringLiteral("《医疗器械经营企业许可证》复印件"),
    QStringLiteral("医疗器械生产企业同意其作为申请人的证明文件原件"),
    QStringLiteral("申请人的委托书原件"),
    QStringLiteral("代办人的营业执照复印件"),
    QStringLiteral("《医疗器械注册证》复印件"),
    QStringLiteral("《医疗器械注册登记表》复印件"),
    QStringLiteral("进口医疗器械代理人的主体资格证明文件复印件"),
    QStringLiteral("境外生产企业在境内所设机构的主体资格证明文件复印件"),
    QStringLiteral("注册商标的证明文件复印件"),
    QStringLiteral("专利的证明文件复印件"),
    QStringLiteral("认证的证明文件复印件"),
    QStringLiteral("确认广告内容真实性的其他证明文件"),
};

// The mapping keys of the applicant information and the input rule each
// field carries in the forms.
const QList<QPair<QString, QString>> kMappingKeys = {
    {"OwnerName1", ""}, {"OwnerName2", ""}, {"OwnerLawPerson", ""}, {"OwnerAddress", ""},
    {"OwnerZipCode", "zipcode"}, {"OwnerPhone", "phone"}, {"OwnerEmail", "email"}, {"OwnerFax", "fax"},
    {"UnitName1", ""}, {"UnitName2", ""}, {"UnitLawPerson", ""}, {"UnitAddress", ""},
    {"UnitZipCode", "zipcode"}, {"UnitPhone", "phone"}, {"UnitEmail", "email"}, {"UnitFax", "fax"},
    {"UnitWorkPerson", ""},
};

// Parameters a report may use without an entry in the field map's "print" section.
// printMappingMatchesDataAndReport() accepts these names beside the numbered Row and
// CertificateTitle ones; any other unmapped parameter fails there.
const QSet<QString> kDerivedMarks = {"SHI", "SHENG", "WEN", "WEB", "CFY", "FCFY"};

// The configuration is read from the source tree, while the forms it points to are looked up in
// the build's output, so a path that is right in only one of the two shows up.
QString configIni()
{
    return QStringLiteral(KELVO_SOURCE_DIR "/install/config/config.ini");
}

// Any folder other than "dda" gets the device template, so a further kind needs its own case here.
ShippedKind kindOf(const QString &folder)
{
    return ShippedKind(folder, folder == QLatin1String("dda") ? QStringLiteral("drug.xml") : QStringLiteral("device.xml"));
}

// Searches just the view's own controls and gives the first match. Null for an unknown name is a
// result the tests use: certificateBoxes() asks for one box past the last title and expects none.
QWidget *controlNamed(QWidget *panel, const QString &name)
{
    for (QWidget *w : viewControls(panel)) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

// Returns every match instead of the first, so that a caller can check that a field number belongs
// to exactly one control.
QList<QWidget *> controlsTagged(QWidget *panel, int tag)
{
    QList<QWidget *> out;
    for (QWidget *w : viewControls(panel)) {
        if (controlTag(w) == tag)
            out << w;
    }
    return out;
}

// Element names of a data file in document order, depth first.
QStringList elementOrder(const XmlElement &e)
{
    // The name of the element passed in is left out, since only children are added. A root holding
    // A with Name and Class inside gives A, Name, Class. Text is not compared either, so two files
    // with different values but the same structure give equal lists.
    QStringList names;
    for (const XmlElement &c : e.children()) {
        names << c.name();
        names << elementOrder(c);
    }
    return names;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, for its rows. QFETCH then reads a column of the current row by name, and its type must
// match the one given to addColumn.
class TestForms : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class and removed with it. Files put here carry the kind's folder
    // in their name, such as "rounddda" and "rounddma", so that the rows do not overwrite each
    // other.
    QTemporaryDir m_tmp;

    // Each call makes a new panel owned by the caller, so no test sees values that another one has
    // set. Controls found in it are owned by the panel and must not be used after it is gone.
    std::unique_ptr<QWidget> build(const ShippedKind &kind)
    {
        auto panel = std::make_unique<QWidget>();
        LoadView(kind.templatePath(), panel.get());
        return panel;
    }

    // Rows for the tests that run once per kind. The values are streamed in the order in which the
    // columns were added, so a new column needs its value at the same place in both rows. A test
    // fetches just the columns it needs.
    static void kindRows()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("picture");
        QTest::newRow("drug") << QStringLiteral("dda") << kDrugTitles << QStringLiteral("sample-drug.dda")
                              << QStringLiteral("sample-drug-ad.jpg");
        QTest::newRow("device") << QStringLiteral("dma") << kDeviceTitles << QStringLiteral("sample-device.dma")
                                << QStringLiteral("sample-device-ad.jpg");
    }

private slots:
    // Qt Test calls this before the first test; a failure here keeps the others from running
    // without a folder to write to.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
    }

    void configListsBothKinds()
    {
        const IniFile ini(configIni());
        QCOMPARE(ini.readInteger("sorter", "count", 0), 2);
        QCOMPARE(ini.readString("sorter1", "menu"), QStringLiteral("药品广告"));
        QCOMPARE(ini.readString("sorter1", "ext"), QStringLiteral(".dda"));
        QCOMPARE(ini.readString("sorter2", "menu"), QStringLiteral("医疗器械广告"));
        QCOMPARE(ini.readString("sorter2", "ext"), QStringLiteral(".dma"));
        for (const QString &s : {QStringLiteral("sorter1"), QStringLiteral("sorter2")}) {
            // The configured path is relative to the config folder of the build's output.
            const QString path = ShippedKind::formsOut() + QStringLiteral("/config/") + ini.readString(s, "path");
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        }
        // Only mapping keys ship: no value key (a field number) is set.
        QStringList keys = ini.readSection("information");
        // toInt() sets the flag only if the whole key is a number: "OwnerFax" passes, while a key
        // such as "101123" fails.
        for (const QString &k : keys) {
            bool number = false;
            k.toInt(&number);
            QVERIFY2(!number, qPrintable(k));
        }
        // An added key fails here until kMappingKeys lists it; the next test then looks up each
        // listed key by name, so the two together pin down the section.
        QCOMPARE(keys.size(), kMappingKeys.size());
    }

    // Both kinds carry the applicant and advertiser at the same field numbers,
    // so the applicant information fills new files of either kind.
    void applicantFieldsMatchTheInformationSection_data() { kindRows(); }
    // Follows each mapping key to a field number and from there to the template's control and the
    // map's element. The same number must lead to the same element in the other kind, which is why
    // both maps are read.
    void applicantFieldsMatchTheInformationSection()
    {
        QFETCH(QString, folder);
        const ShippedKind kind = kindOf(folder);
        const IniFile ini(configIni());
        // A later control replaces an earlier one with the same tag. Controls that leave the tag
        // at its default of 0 therefore fall together, which does no harm because only tags above
        // 100 are looked up.
        QMap<int, ShippedKind::Control> byTag;
        for (const auto &c : kind.controls())
            byTag.insert(c.tag, c);
        const QMap<int, QString> data = kind.dataMap();
        const ShippedKind other = kindOf(folder == QLatin1String("dda") ? QStringLiteral("dma") : QStringLiteral("dda"));
        QSet<int> seen;
        for (const auto &key : kMappingKeys) {
            const int tag = ini.readString("information", key.first).toInt();
            // A value that is not a number converts to 0 and fails here, before it can be looked
            // up as a tag.
            QVERIFY2(tag > 100, qPrintable(key.first));
            QVERIFY2(!seen.contains(tag), qPrintable(key.first));
            seen.insert(tag);
            QVERIFY2(byTag.contains(tag), qPrintable(key.first));
            QCOMPARE(byTag.value(tag).type, QStringLiteral("edit"));
            // The input rule has to match exactly, including the empty one: a name field that
            // gained a rule fails just as a zip code field that lost its own does.
            QCOMPARE(byTag.value(tag).check, key.second);
            QVERIFY(data.contains(tag));
            QCOMPARE(data.value(tag), other.dataMap().value(tag));
        }
    }

    void templateBuildsIntoAPanel_data() { kindRows(); }
    // Compares the panel LoadView makes with the template as ShippedKind reads it, then the
    // template's field numbers with the field map. The count of controls includes the pages, since
    // both lists hold them.
    void templateBuildsIntoAPanel()
    {
        QFETCH(QString, folder);
        const ShippedKind kind = kindOf(folder);
        const auto panel = build(kind);
        const QList<ShippedKind::Control> controls = kind.controls();
        QCOMPARE(viewControls(panel.get()).size(), controls.size());
        int pages = 0;
        for (const auto &c : controls) {
            if (c.type != QLatin1String("page"))
                continue;
            // Counted up before the file name is made, because the pictures are numbered from 1:
            // page1.png to page3.png.
            ++pages;
            const QString picture = ShippedKind::formsOut() + QStringLiteral("/config/") + folder
                + QStringLiteral("/page%1.png").arg(pages);
            // The picture has twice the page's size in each direction: 2 x 640 = 1280 and 2 x 903
            // = 1806.
            QCOMPARE(QImageReader(picture).size(), QSize(1280, 1806));
        }
        QCOMPARE(pages, 3);
        // The pages lie below each other without gaps, 2709 pixels in all.
        // authorityPartIsPrintedNotEntered() relies on this when it turns a place on a report page
        // into one in the panel.
        QCOMPARE(panel->height(), 3 * 903);
        // The list controls got their items: nothing the form offers is empty.
        for (QComboBox *box : panel->findChildren<QComboBox *>()) {
            // findChildren() goes through the whole widget tree, so combo boxes that are not
            // themselves controls of the view are passed over.
            if (isViewControl(box))
                QVERIFY2(box->count() >= 2, qPrintable(box->objectName()));
        }
        // Every data field is stored, and every stored number is a field.
        QSet<int> tags;
        // Field numbers start above 100; controls with lower tags, pages among them, are not
        // stored and must not appear in the map.
        for (const auto &c : controls) {
            if (c.tag > 100)
                tags.insert(c.tag);
        }
        const QMap<int, QString> data = kind.dataMap();
        // Comparing sets finds a mismatch in both directions: a field that would never be saved,
        // and a stored number that no control has. A set hides duplicates, hence the separate
        // count for 101121 below.
        QCOMPARE(QSet<int>(data.keyBegin(), data.keyEnd()), tags);
        QVERIFY(data.values().contains(QStringLiteral("Session_AdvInfo_AdvPic")));
        QCOMPARE(controlsTagged(panel.get(), 101121).size(), 1);
        QVERIFY(qobject_cast<QLineEdit *>(controlsTagged(panel.get(), 101121).first()));
    }

    // A screen reader calls every input control by its field's label.
    void inputControlsNamedForAccess_data() { kindRows(); }
    // Looks up the label the template gives each control by the control's name and compares it
    // with the accessible name of the built widget. Labels are skipped because they take no input.
    void inputControlsNamedForAccess()
    {
        QFETCH(QString, folder);
        const ShippedKind kind = kindOf(folder);
        const auto panel = build(kind);
        QMap<QString, QString> labels;
        for (const auto &c : kind.controls())
            labels.insert(c.name, c.label);
        int inputs = 0;
        QSet<QString> names;
        for (QWidget *w : viewControls(panel.get())) {
            if (qobject_cast<QLabel *>(w))
                continue;
            ++inputs;
            const QString name = w->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
            // The label, not the fallback of the control's name.
            QCOMPARE(name, labels.value(w->objectName()));
            // The name must be plain spoken text: no ideographic space (U+3000), no line break and
            // no fullwidth colon (U+FF1A) at its end, all of which a label laid out for the page
            // can contain.
            QVERIFY2(!name.contains(QChar(0x3000)) && !name.contains(QLatin1Char('\n')) && !name.endsWith(QChar(0xFF1A)),
                     qPrintable(name));
            // Two fields with one name could not be told apart by ear. That is why the applicant's
            // and the advertiser's names below carry their section first: the word for "name"
            // alone would occur twice.
            QVERIFY2(!names.contains(name), qPrintable(name + QStringLiteral(" names two fields")));
            names.insert(name);
        }
        // Keeps the test from passing on a panel where the loop found little or nothing to check.
        QVERIFY(inputs > 40);
        QCOMPARE(controlNamed(panel.get(), QStringLiteral("EdtUnitName1"))->accessibleName(), QStringLiteral("申请单位 名称"));
        QCOMPARE(controlNamed(panel.get(), QStringLiteral("EdtOwnerName1"))->accessibleName(), QStringLiteral("广告主 名称"));
    }

    void certificateBoxes_data() { kindRows(); }
    // Follows each certificate through box caption, stored element and report parameter, all by
    // the same number n. Boxes come first and typed titles go on from there, so for drugs box 18
    // is stored in file18 and printed by Row18, while the first edit is file19 and
    // CertificateTitle19.
    void certificateBoxes()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, titles);
        const ShippedKind kind = kindOf(folder);
        const auto panel = build(kind);
        const QMap<int, QString> data = kind.dataMap();
        for (int n = 1; n <= titles.size(); ++n) {
            auto *box = qobject_cast<QCheckBox *>(controlNamed(panel.get(), QStringLiteral("CB_OWNER_UR%1").arg(n)));
            QVERIFY2(box, qPrintable(QString::number(n)));
            QCOMPARE(box->text(), titles.at(n - 1));
            QCOMPARE(data.value(controlTag(box)), QStringLiteral("Session_DocInfo_file%1").arg(n));
        }
        // One number past the last title must find nothing, which makes the number of boxes exact
        // and not just a minimum.
        QVERIFY(!controlNamed(panel.get(), QStringLiteral("CB_OWNER_UR%1").arg(titles.size() + 1)));
        // Further titles are typed in edits numbered on from the last box.
        int extras = 0;
        // Goes through the controls in template order, so the edits must also stand on the form in
        // the order of their element numbers. A control without a map entry gives an empty element
        // and is passed over.
        for (const auto &c : kind.controls()) {
            const QString element = data.value(c.tag);
            if (c.type == QLatin1String("edit") && element.startsWith(QLatin1String("Session_DocInfo_file"))) {
                ++extras;
                QCOMPARE(element, QStringLiteral("Session_DocInfo_file%1").arg(titles.size() + extras));
            }
        }
        QVERIFY(extras >= 2);
        const QStringList params = ReportProject::load(kind.reportPath()).parameterNames();
        for (int n = 1; n <= titles.size(); ++n)
            QVERIFY(params.contains(QStringLiteral("Row%1").arg(n)));
        for (int n = titles.size() + 1; n <= titles.size() + extras; ++n)
            QVERIFY(params.contains(QStringLiteral("CertificateTitle%1").arg(n)));
    }

    void everyFieldRoundTrips_data() { kindRows(); }
    // Sets a value in every stored field, saves, and loads the file into a second panel. Values
    // are chosen by control type, because a box, a list, a date or a picture can hold only certain
    // texts; expected keeps what was set, by field number.
    void everyFieldRoundTrips()
    {
        QFETCH(QString, folder);
        QFETCH(QString, picture);
        const ShippedKind kind = kindOf(folder);
        const auto panel = build(kind);
        const QString picturePath = ShippedKind::formsOut() + QStringLiteral("/data/") + picture;
        QMap<int, QString> expected;
        for (QWidget *w : viewControls(panel.get())) {
            const int tag = controlTag(w);
            if (tag <= 100)
                continue;
            // The number in the text makes it differ from field to field, so two fields swapped in
            // saving or loading are noticed.
            QString value = QStringLiteral("值%1").arg(tag);
            // Odd tags tick the box and even tags clear it, so the tag alone decides which state a
            // box is tested in: 101123 would be ticked, 101124 left empty. A ticked box stores its
            // caption, a cleared one an empty text.
            if (auto *box = qobject_cast<QCheckBox *>(w))
                value = tag % 2 ? box->text() : QString();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                value = combo->itemText(combo->count() - 1);
            else if (qobject_cast<QDateEdit *>(w))
                value = DateText::toText(QDate(2024, 3, 5));
            else if (w->inherits("TFrameSelPic"))
                value = picturePath;
            else if (w->inherits("QPlainTextEdit") || w->inherits("QTextEdit") || w->inherits("TMemo"))
                value = QStringLiteral("第一行\r\n第二行");
            else
                value = fieldPrefix(w) + value;   // what such an edit stores
            SetControlValue(w, value);
            expected.insert(tag, value);
        }
        const QString file = m_tmp.filePath(QStringLiteral("round") + folder);
        TViewBinding::forPanel(panel.get())->saveTo(kind.iniPath(), file);
        const XmlDocument doc = XmlDocument::load(file);
        const QMap<int, QString> data = kind.dataMap();
        // Each mapped element must exist in the file, even where its value is empty, as for a
        // cleared box. Comparing values alone would not show a missing element that reads back as
        // empty.
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            const XmlElement e = ElementPath::FindNode(doc.root(), ElementPath::SplitPath(it.value()));
            QVERIFY2(!e.isNull(), qPrintable(it.value()));
        }
        // A new panel is needed: in the first one the values would still be there even if loading
        // did nothing.
        const auto again = build(kind);
        TViewBinding::forPanel(again.get())->loadFrom(kind.iniPath(), file);
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QCOMPARE(GetControlValue(again.get(), it.key()), it.value());
    }

    // The report prints what the field map stores: each "print" path names an
    // element a field writes (or the save stamp), and each mapped parameter
    // is printed somewhere on the form.
    void printMappingMatchesDataAndReport_data() { kindRows(); }
    // Checks the map and the report in both directions. The first loop goes from the map to the
    // stored elements and the report, the later one from the report's parameters back to the map,
    // so neither side can name something the other lacks.
    void printMappingMatchesDataAndReport()
    {
        QFETCH(QString, folder);
        const ShippedKind kind = kindOf(folder);
        const QList<QString> written = kind.dataMap().values();
        const ReportProject report = ReportProject::load(kind.reportPath());
        const QStringList printed = report.parameterNames();
        QSet<QString> mapped;
        for (const auto &p : kind.printMap()) {
            QVERIFY2(written.contains(p.second) || p.second == QLatin1String("Session_CheckDigit"), qPrintable(p.first));
            // These two may be mapped without the report using a parameter of that name.
            QVERIFY2(printed.contains(p.first) || p.first == QLatin1String("advClass") || p.first == QLatin1String("DrugClass"),
                     qPrintable(p.first));
            mapped.insert(p.first);
        }
        for (const char *name : {"PDAID", "advClass", "CheckDigit", "AdvPic", "UnitName1", "UnitName2", "OwnerName1", "OwnerName2"})
            QVERIFY2(mapped.contains(QLatin1String(name)), name);
        QCOMPARE(mapped.contains(QStringLiteral("DrugClass")), folder == QLatin1String("dda"));
        static const QRegularExpression derived(QStringLiteral("^(Row|CertificateTitle)\\d+$"));
        // A parameter without a map entry is accepted only if it is a derived mark or a numbered
        // certificate text, such as Row3 or CertificateTitle19. A misspelled name in the report
        // ends up here.
        for (const QString &p : printed)
            QVERIFY2(mapped.contains(p) || kDerivedMarks.contains(p) || derived.match(p).hasMatch(), qPrintable(p));
        for (const char *mark : {"SHI", "SHENG", "WEN", "WEB"})
            QVERIFY2(printed.contains(QLatin1String(mark)), mark);
        // The drug report must have both marks, and the device report must not have the pair.
        QCOMPARE(printed.contains(QStringLiteral("CFY")) && printed.contains(QStringLiteral("FCFY")), folder == QLatin1String("dda"));

        QCOMPARE(report.pageCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(report.pageSize(i), QSize(640, 903));
    }

    void sampleFileLoads_data() { kindRows(); }
    // Loads the sample as a user would and saves it again. The checks go from the raw bytes to the
    // values in the panel and then to the saved copy, so an early failure points at the file and a
    // later one at loading or saving.
    void sampleFileLoads()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, titles);
        QFETCH(QString, sample);
        QFETCH(QString, picture);
        const ShippedKind kind = kindOf(folder);
        const QString file = ShippedKind::formsOut() + QStringLiteral("/data/") + sample;
        const QByteArray bytes = readFile(file);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        QVERIFY(TextCodec::isValid(bytes));
        QVERIFY(QImageReader(ShippedKind::formsOut() + QStringLiteral("/data/") + picture).canRead());

        const auto panel = build(kind);
        TViewBinding::forPanel(panel.get())->loadFrom(kind.iniPath(), file);
        // The picture's path leads into the staged data folder, not the build's output from which
        // the sample itself is read.
        QCOMPARE(GetPictureFile(file), QStringLiteral(KELVO_STAGE_DIR "/data/") + picture);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{12}$")).match(GetControlValue(panel.get(), 101121)).hasMatch());
        QVERIFY(!GetControlValue(panel.get(), 101001).isEmpty());
        int checked = 0;
        for (int n = 1; n <= titles.size(); ++n)
            checked += qobject_cast<QCheckBox *>(controlNamed(panel.get(), QStringLiteral("CB_OWNER_UR%1").arg(n)))->isChecked();
        // The sample has to show both states of the boxes; with all ticked or all clear, a loader
        // that ignores the stored value could pass.
        QVERIFY(checked > 0 && checked < titles.size());

        // Saved again from the view, it comes out the same up to its stamp.
        const QString resaved = m_tmp.filePath(QStringLiteral("resaved") + folder);
        TViewBinding::forPanel(panel.get())->saveTo(kind.iniPath(), resaved);
        const XmlDocument a = XmlDocument::load(file);
        const XmlDocument b = XmlDocument::load(resaved);
        QCOMPARE(elementOrder(a.root()), elementOrder(b.root()));
        // The stamp differs with each save. As it comes last, all that stands before it can be
        // compared byte for byte; an element after it would escape the comparison below.
        QCOMPARE(elementOrder(a.root()).last(), QStringLiteral("CheckDigit"));
        const QByteArray head = bytes.left(bytes.indexOf("<CheckDigit>"));
        const QByteArray again = readFile(resaved);
        // The bytes are compared only under this date format, because the text of a date can
        // differ under another; the order of the elements is compared in any case.
        if (DateText::shortDateFormat() == QLatin1String("yyyy/M/d"))
            QCOMPARE(again.left(again.indexOf("<CheckDigit>")), head);

        // The stamp is Base64 over encoded text, so it is decoded twice before its form is
        // checked. A text such as "2024/3/5 9:07:30 [012345]" fits; a 9 among the six digits in
        // brackets does not.
        const QString stamp = TextCodec::decode(QByteArray::fromBase64(
            a.root().firstChild(QStringLiteral("CheckDigit")).text().toLatin1()));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}:\\d{2} \\[[0-8]{6}\\]$"))
                     .match(stamp).hasMatch(),
                 qPrintable(stamp));
    }

    // The maker's tool, run for real: a small source gives every file of a
    // kind; a source that contradicts itself is refused with its reason and
    // leaves nothing behind.
    void makerRefusesInconsistentSources_data()
    {
        // A row replaces one text in the small source by another and names a part of the error
        // expected. An empty reason means that the maker must succeed.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("reason");
        QTest::newRow("consistent") << QString() << QString() << QString();
        // The renamed path is still printed, but no field or save stamp writes an element of that
        // name.
        QTest::newRow("print path nobody writes")
            << QStringLiteral("element=\"Session_CheckDigit\"") << QStringLiteral("element=\"Session_A_Stamp\"")
            << QStringLiteral("which no field writes");
        QTest::newRow("picture elsewhere") << QStringLiteral("Session_AdvInfo_AdvPic") << QStringLiteral("Session_A_AdvPic")
                                           << QStringLiteral("Session_AdvInfo_AdvPic");
        // The only certificate box would then be stored as the second one; the message names the
        // element it should have had.
        QTest::newRow("certificate stored out of place") << QStringLiteral("Session_DocInfo_file1")
                                                         << QStringLiteral("Session_DocInfo_file2")
                                                         << QStringLiteral("Session_DocInfo_file1");
        QTest::newRow("field number twice") << QStringLiteral("tag=\"101123\"") << QStringLiteral("tag=\"101001\"")
                                            << QStringLiteral("101001 is used twice");
        QTest::newRow("certificate count") << QStringLiteral("certificates=\"1\"") << QStringLiteral("certificates=\"2\"")
                                           << QStringLiteral("1 certificate boxes");
        // The parts of a path are nested elements, so this puts Class inside Name, which already
        // holds the text of its own field.
        QTest::newRow("element holds text and elements")
            << QStringLiteral("Session_A_Class") << QStringLiteral("Session_A_Name_Class") << QStringLiteral("both text");
        // An empty replacement takes the attribute out. The message has to say which control on
        // which page is meant.
        QTest::newRow("field without a label") << QStringLiteral("label=\"广告样稿\" ") << QString()
                                               << QStringLiteral("SelPic on page 1 has no label");
        QTest::newRow("sample without its prefix")
            << QStringLiteral("name=\"EdtName\" element") << QStringLiteral("name=\"EdtName\" prefix=\"YP-\" element")
            << QStringLiteral("does not begin with the prefix");
        QTest::newRow("prefix on a combo box")
            << QStringLiteral("name=\"CobClass\" check") << QStringLiteral("name=\"CobClass\" prefix=\"YP-\" check")
            << QStringLiteral("only an edit has a prefix");
        QTest::newRow("application number printed by no field")
            << QStringLiteral("certificates=\"1\">") << QStringLiteral("certificates=\"1\" idparam=\"Nothing\">")
            << QStringLiteral("printed by no field");
        QTest::newRow("row wider than its table") << QStringLiteral("<label width=\"40\">1</label>")
                                                  << QStringLiteral("<label width=\"600\">1</label>")
                                                  << QStringLiteral("pixels wide");
    }

    // Writes the changed source to a folder of its own, runs the maker on it and checks either the
    // whole output or the refusal. Each row has a new folder, so files from one run cannot satisfy
    // the checks of another.
    void makerRefusesInconsistentSources()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, reason);
        QFile in(QStringLiteral(KELVO_FIXTURES "/small.form.xml"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QString source = QString::fromUtf8(in.readAll());
        if (!from.isEmpty()) {
            // If the fixture's wording changes, the row fails here instead of running the maker on
            // an unchanged source.
            QVERIFY(source.contains(from));
            source.replace(from, to);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.form.xml"));
        QFile outFile(path);
        QVERIFY(outFile.open(QIODevice::WriteOnly));
        outFile.write(source.toUtf8());
        // Closing writes out what is still buffered; the maker is another process and would
        // otherwise read an incomplete file.
        outFile.close();

        QProcess maker;
        // The two folders differ on purpose: files are written below "out", while the sample must
        // refer to its picture below "installed/data", where it will lie later. The check of
        // GetPictureFile() tells the two apart.
        maker.start(QStringLiteral(KELVO_FORMMAKER),
                    {"--out", dir.filePath("out"), "--data", dir.filePath("installed/data"), path});
        // Also false when the program cannot be started, so a missing maker fails here and not in
        // the exit code.
        QVERIFY(maker.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(maker.readAllStandardError());
        const QString kind = dir.filePath(QStringLiteral("out/config/tst/"));
        if (reason.isEmpty()) {
            QCOMPARE(maker.exitCode(), 0);
            for (const char *f : {"t.xml", "dataprint.ini", "rave.rav", "page1.png"})
                QVERIFY2(QFileInfo::exists(kind + QLatin1String(f)), f);
            QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("out/data/sample.jpg"))));
            const IniFile ini(kind + QStringLiteral("dataprint.ini"));
            // The lists are compared with their order, which follows the fields of the source and
            // not their numbers: 101201 stands before 101128.
            QCOMPARE(ini.readSection("data"), (QStringList{"101001", "101123", "101201", "101128"}));
            QCOMPARE(ini.readSection("print"), (QStringList{"Name", "advClass", "AdvPic", "CheckDigit"}));
            QCOMPARE(GetPictureFile(dir.filePath(QStringLiteral("out/data/sample.tst"))),
                     QDir::cleanPath(dir.filePath(QStringLiteral("installed/data/sample.jpg"))));
            // Each field is called by the label before it, a check box by its
            // caption, or as the source says.
            const XmlDocument view = XmlDocument::load(kind + QStringLiteral("t.xml"));
            QStringList labels;
            for (const XmlElement &c : view.root().firstChild(QStringLiteral("view")).firstChild(QStringLiteral("page")).children())
                labels << c.attribute(QStringLiteral("name")) + QLatin1Char('=') + c.attribute(QStringLiteral("label"));
            QCOMPARE(labels, (QStringList{"EdtName=名称", "CobClass=类别", "CB_OWNER_UR1=证明一", "SelPic=广告样稿"}));
            const XmlDocument doc = XmlDocument::load(dir.filePath(QStringLiteral("out/data/sample.tst")));
            // The root, the first part of each path, is not listed. Session_A_Name and
            // Session_A_Class share one A, which is why it appears once.
            QCOMPARE(elementOrder(doc.root()), (QStringList{"A", "Name", "Class", "DocInfo", "file1", "AdvInfo", "AdvPic", "CheckDigit"}));
        } else {
            QCOMPARE(maker.exitCode(), 1);
            QVERIFY2(errors.contains(reason), qPrintable(errors));
            // A refused source must not leave even the kind's folder, as a half-made kind could be
            // taken for a finished one.
            QVERIFY(!QFileInfo::exists(kind));
        }
    }

    // The printed pages carry every parameter's text where it belongs; a page
    // painted with the sample's values holds them as text.
    // The reviewing authority's part closes the last page: printed with the
    // kind's approval-number pattern, and nothing of it can be typed in.
    void authorityPartIsPrintedNotEntered_data() { kindRows(); }
    // Finds the heading of the authority's part on the last page, gathers the page's texts to look
    // for the fixed wording, and then requires that every stored field of the panel ends above
    // that heading.
    void authorityPartIsPrintedNotEntered()
    {
        QFETCH(QString, folder);
        const ShippedKind kind = kindOf(folder);
        const ReportProject report = ReportProject::load(kind.reportPath());
        const int last = report.pageCount() - 1;
        QString texts;
        // Stays at -1 if no item has exactly the heading's text, so the check after the loop also
        // reports a missing heading.
        qreal top = -1;
        for (const ReportItem &i : report.items(last)) {
            if (i.kind != ReportItem::Kind::Text)
                continue;
            texts += i.text + QLatin1Char('\n');
            if (i.text == QStringLiteral("审查意见"))
                top = i.rect.top();
        }
        QVERIFY(top > 0);
        const QString number = folder == QLatin1String("dda") ? QStringLiteral("药广审（　　）第") : QStringLiteral("医械广审（　　）第");
        for (const QString &s : {QStringLiteral("审查机关"), number, QStringLiteral("有 效 期"), QStringLiteral("（盖章）")})
            QVERIFY2(texts.contains(s), qPrintable(s));
        const auto panel = build(kind);
        // Turns the place on the page into one in the panel, where the pages lie below each other.
        // With three pages of 903, a heading at 700 on the last would be at 2 x 903 + 700 = 2506.
        const qreal authorityTop = last * report.pageSize(last).height() + top;
        for (QWidget *w : viewControls(panel.get())) {
            if (controlTag(w) > 100)
                QVERIFY2(w->geometry().bottom() < authorityTop, qPrintable(w->objectName()));
        }
    }

    // The application number's prefix is fixed text beside its edit: the
    // user types what follows it, and the file stores both.
    void applicationNumberHasItsPrefixBeside_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("drug") << QStringLiteral("dda") << QStringLiteral("sample-drug.dda") << QStringLiteral("YP-");
        QTest::newRow("device") << QStringLiteral("dma") << QStringLiteral("sample-device.dma") << QStringLiteral("YX-");
    }

    // Checks the empty form first and the loaded sample second. The order matters, because the
    // edit must be seen empty before loading fills it.
    void applicationNumberHasItsPrefixBeside()
    {
        QFETCH(QString, folder);
        QFETCH(QString, sample);
        QFETCH(QString, prefix);
        const ShippedKind kind = kindOf(folder);
        const auto panel = build(kind);
        auto *edit = panel->findChild<QLineEdit *>(QStringLiteral("EdtPDAID"));
        // The prefix's label is found by the edit's name with "Prefix" added.
        auto *label = panel->findChild<QLabel *>(QStringLiteral("EdtPDAIDPrefix"));
        QVERIFY(edit && label);
        QCOMPARE(fieldPrefix(edit), prefix);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(label->text(), prefix);
        QVERIFY(label->geometry().right() < edit->geometry().left());
        QCOMPARE(label->geometry().top(), edit->geometry().top());
        // Even with nothing typed, the value of the field is the prefix alone and not an empty
        // text. Code that asks whether the number was filled in has to allow for that.
        QCOMPARE(GetControlValue(panel.get(), controlTag(edit)), prefix);

        const QString file = ShippedKind::formsOut() + QStringLiteral("/data/") + sample;
        TViewBinding::forPanel(panel.get())->loadFrom(kind.iniPath(), file);
        const XmlDocument doc = XmlDocument::load(file);
        const QString stored = ElementPath::GetNodeText(doc.root(), ElementPath::SplitPath(kind.dataMap().value(controlTag(edit))));
        QVERIFY2(stored.startsWith(prefix), qPrintable(stored));
        // Loading takes the prefix off again: a stored "YP-123" shows as "123" in the edit. If it
        // stayed in, the next save would put it in twice.
        QCOMPARE(prefix + edit->text(), stored);
    }

    void reportPaintsTheSample_data() { kindRows(); }
    // Builds the report's parameters as the print map describes them, each name with the text of
    // its element in the sample, and paints the first page into an image.
    void reportPaintsTheSample()
    {
        QFETCH(QString, folder);
        QFETCH(QString, sample);
        const ShippedKind kind = kindOf(folder);
        const XmlDocument doc = XmlDocument::load(ShippedKind::formsOut() + QStringLiteral("/data/") + sample);
        ReportParameters params;
        for (const auto &p : kind.printMap())
            params.insert(p.first, ElementPath::GetNodeText(doc.root(), ElementPath::SplitPath(p.second)));
        const ReportProject report = ReportProject::load(kind.reportPath());
        // The image has the size of a report page, so the page is painted one to one.
        QImage blank(640, 903, QImage::Format_RGB32);
        blank.fill(Qt::white);
        // The copy shares its pixels only until it is painted on; the white original stays as it
        // is for the comparison.
        QImage page = blank;
        QPainter painter(&page);
        ReportLayout::prepare(report, params).paintPage(0, painter, false, true);
        // The painter has to finish before the image is read.
        painter.end();
        // Equal images would mean that not one pixel was changed.
        QVERIFY2(page != blank, "the sample's fields print nothing on page 1");
    }
};

// Makes the class known to the registry that main() goes through; without it the tests would
// compile but not run. An argument such as "TestForms::sampleFileLoads" then runs a single one.
KELVO_REGISTER_TEST(TestForms)

#include "TestForms.moc"
