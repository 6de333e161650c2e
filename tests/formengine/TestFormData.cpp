/*
 * Exercises form data as an object separate from the view: built from a template, written to and
 * read from data files, and kept in step with a view bound to it. writeKind puts a template and
 * its field map into the test's folder; the data then come from templateData without a view, or
 * from LoadView, which fills a shared object that the panel's binding keeps current. The tests
 * compare values, field order, certificate titles and validity, both between data and file and
 * between data and controls. The map has to be written before the first read or save.
 */
#include "DataFile.h"
#include "FormTestSupport.h"
#include "KelvoError.h"
#include "LoadView.h"
#include "ControlTag.h"
#include "TComboBox.h"
#include "TDatePicker.h"
#include "TFormData.h"
#include "TFrameSelPic.h"
#include "TRadioGroup.h"
#include "TViewBinding.h"
#include "XmlDocument.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString field(const QString &type, const QString &name, int tag, const QString &extra = QString())
{
    return QStringLiteral("<f type=\"%1\" name=\"%2\" tag=\"%3\" left=\"0\" top=\"0\" width=\"90\" "
                          "height=\"20\" %4/>")
        .arg(type, name)
        .arg(tag)
        .arg(extra);
}

// The page itself carries tag 1, so it appears as the first field of data built from this
// template.
QString singlePage(const QString &fields)
{
    return QStringLiteral("<root><view><p type=\"page\" name=\"P\" tag=\"1\" left=\"0\" top=\"0\" "
                          "width=\"640\" height=\"903\">%1</p></view></root>")
        .arg(fields);
}

// Two certificate boxes (entries 1 and 2) and two extra-title edits (3 and 4).
QString certificateFields()
{
    return field("checkbox", "cb_owner_ur1", 501, "defaultvalue=\"甲证\"")
        + field("checkbox", "cb_owner_ur2", 502, "defaultvalue=\"乙证\"") + field("edit", "Extra3", 503)
        + field("edit", "Extra4", 504);
}

const char *const kCertificateMap = "501=Session_DocInfo_file1\r\n502=Session_DocInfo_file2\r\n"
                                    "503=Session_DocInfo_file3\r\n504=Session_DocInfo_file4\r\n";

// The title in row 1 equals the second box's default, so it ticks that box. X matches neither box
// and goes to the first extra edit, entry 3.
const char *const kCopy = "<Session><CheckDigit>Zg==</CheckDigit><DocInfo>"
                          "<Row>1</Row><CertificateTitle>乙证</CertificateTitle>"
                          "<Row>2</Row><CertificateTitle>X</CertificateTitle></DocInfo></Session>";

// Removes the CheckDigit element so that two outputs can be compared by their fields alone.
// Latin-1 maps each byte to one character and back, so the multi-byte Chinese text passes through
// the string unharmed.
QByteArray withoutStamp(QByteArray bytes)
{
    static const QRegularExpression stamp(QStringLiteral("<CheckDigit>[^<]*</CheckDigit>"));
    return QString::fromLatin1(bytes).remove(stamp).toLatin1();
}

// Lists direct children only, in document order, which is what the tests on element order need.
QStringList childNames(const XmlElement &element)
{
    QStringList list;
    for (const XmlElement &child : element.children())
        list.append(child.name());
    return list;
}

} // namespace

// The data of a document without its view: what the reader and writer of
// data files work on, and what each document keeps apart from the others.
class TestFormData : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_dialogs;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Adds the section header itself, so the map argument holds bare tag=path lines. Both file
    // names are fixed: a second call within one test replaces the first kind.
    QString writeKind(const QString &templateBody, const QString &map)
    {
        writeGbXml(path("t.xml"), templateBody);
        writeFile(path("dataprint.ini"), gbk("[data]\r\n" + map));
        return path("t.xml");
    }

    // Starts from an empty object on each call, so no value can carry over from data filled
    // earlier in the test.
    TFormData templateData(const QString &templatePath)
    {
        TFormData data;
        LoadFormData(templatePath, data);
        return data;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs = std::make_unique<DialogScript>();
    }

    // The folder stays until the next init replaces it; the dialog script ends with its test.
    void cleanup() { m_dialogs.reset(); }

    // The template alone gives the fields a built view gives, in its order.
    void templateGivesTheFieldsOfItsView()
    {
        // Contains two traps: a type the loader does not know (300) and a second control with tag
        // 202.
        const QString body = singlePage(field("edit", "B", 202) + field("unknown", "U", 300)
                                        + field("checkbox", "cb_owner_ur1", 201, "defaultvalue=\"证\"")
                                        + field("memo", "A", 101) + field("checkbox", "Again", 202));
        const QString templatePath = writeKind(body, QString());
        const TFormData data = templateData(templatePath);
        // The page comes first with 1, the unknown type is left out, and 202 appears once, at its
        // first place. The order is that of the template, not of the numbers, so 101 stays last.
        QCOMPARE(data.fields(), (QList<int>{1, 202, 201, 101}));
        QCOMPARE(data.certificates().PredefinedTitles(), QStringList{QStringLiteral("证")});
        QCOMPARE(data.certificates().TitleCount(), 1);

        // Builds the real view from the same file, so the two ways of listing the fields cannot
        // drift apart unnoticed.
        QWidget panel;
        LoadView(templatePath, &panel);
        const TFormData &built = TViewBinding::forPanel(&panel)->data();
        QCOMPARE(built.fields(), data.fields());
        QCOMPARE(built.certificates(), data.certificates());
    }

    void valuesRoundTripWithoutAView_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("Chinese") << QStringLiteral("中文广告");
        // The carriage return must survive too, although XML parsers normally turn a literal CR LF
        // into LF.
        QTest::newRow("line breaks") << QStringLiteral("一\r\n二");
        // Characters the file's encoding cannot hold must still come back unchanged.
        QTest::newRow("outside the encoding") << QStringLiteral("€ 😀");
        // The value is text, not XML: the tags and the written-out entity must return literally,
        // neither parsed nor decoded.
        QTest::newRow("markup") << QStringLiteral("<a>&amp;</a>");
        // An empty value is still written as an element, since the read below reports tag 101 for
        // this row as well.
        QTest::newRow("empty") << QString();
    }

    void valuesRoundTripWithoutAView()
    {
        QFETCH(QString, value);
        const QString templatePath = writeKind(singlePage(field("edit", "E", 101) + field("memo", "M", 102)),
                                               "101=Session_A_E\r\n102=Session_B_M\r\n");
        TFormData data = templateData(templatePath);
        data.setValue(101, value);
        data.setValue(102, QStringLiteral("备注"));
        WriteDataFile(path("dataprint.ini"), path("a.dda"), data);

        // A fresh object from the same template holds no entered values, so what it shows after
        // the read came from the file.
        TFormData again = templateData(templatePath);
        // The reader returns the tags it filled, in field order.
        QCOMPARE(ReadDataFile(path("dataprint.ini"), path("a.dda"), again), (QList<int>{101, 102}));
        QCOMPARE(again.value(101), value);
        QCOMPARE(again.value(102), QStringLiteral("备注"));
        // The first part of each path after Session becomes a child of the root, and CheckDigit
        // follows the fields.
        QCOMPARE(childNames(XmlDocument::load(path("a.dda")).root()), (QStringList{"A", "B", "CheckDigit"}));

        // What a save would write, without writing it.
        const QByteArray bytes = DataFileBytes(path("dataprint.ini"), path("a.dda"), data);
        // The stamp is taken out of both sides before comparing, and the next line checks
        // separately that the bytes have one.
        QCOMPARE(withoutStamp(bytes), withoutStamp(readFile(path("a.dda"))));
        QVERIFY(bytes.contains("<CheckDigit>"));
    }

    // Field order decides element order; numbers of 100 or below and fields
    // the map does not name are neither written nor read.
    void onlyMappedFieldsAboveOneHundredAreStored()
    {
        // No template here: setting a value adds its field, so the field order is the order of
        // these calls, 103, 100, 102, 101.
        TFormData data;
        data.setValue(103, QStringLiteral("后"));
        data.setValue(100, QStringLiteral("页"));
        data.setValue(102, QStringLiteral("无"));
        data.setValue(101, QStringLiteral("前"));
        // Names 100, which is too low to be stored, and leaves out 102. Its lines are in another
        // order than the fields, so the test can tell which order wins.
        writeFile(path("dataprint.ini"), gbk("[data]\r\n100=Session_P\r\n101=Session_A_F\r\n103=Session_B\r\n"));
        WriteDataFile(path("dataprint.ini"), path("o.dda"), data);
        // B belongs to 103 and A to 101, so the fields' order decides and not the map's.
        QCOMPARE(childNames(XmlDocument::load(path("o.dda")).root()), (QStringList{"B", "A", "CheckDigit"}));

        writeGbXml(path("in.dda"), "<Session><P>x</P><A><F>新</F></A><B>乙</B></Session>");
        // The file has A before B, yet the result follows the fields again. P is present in the
        // file and mapped to 100, but is not read.
        QCOMPARE(ReadDataFile(path("dataprint.ini"), path("in.dda"), data), (QList<int>{103, 101}));
        QCOMPARE(data.value(100), QStringLiteral("页"));
        QCOMPARE(data.value(101), QStringLiteral("新"));
        // The two fields that are skipped keep the values they had before the read.
        QCOMPARE(data.value(102), QStringLiteral("无"));
        QCOMPARE(data.value(103), QStringLiteral("乙"));
    }

    void failedLoadLeavesTheDataAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("not well-formed") << QByteArray("<Session><A><E>1</E></A>") << "bad.dda";
        // E is readable and comes before the faulty M, so a reader that stored values as it went
        // would leave 101 changed.
        QTest::newRow("element with children where a text belongs")
            << QByteArray("<Session><A><E>1</E><M><x/></M></A></Session>") << "bad.dda";
        // The same fault in a copy with certificate rows, so the titles too must stay as they were
        // when a later field fails.
        QTest::newRow("copy with children where a text belongs")
            << QByteArray("<Session><DocInfo><Row>1</Row><CertificateTitle>X</CertificateTitle></DocInfo>"
                          "<A><E>1</E><M><x/></M></A></Session>")
            << "bad.dda.xml";
        QTest::newRow("empty file") << QByteArray() << "bad.dda";
    }

    void failedLoadLeavesTheDataAsTheyWere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString templatePath = writeKind(singlePage(certificateFields() + field("edit", "E", 101)
                                                          + field("memo", "M", 102)),
                                               QString(kCertificateMap) + "101=Session_A_E\r\n102=Session_A_M\r\n");
        TFormData data = templateData(templatePath);
        data.setValue(101, QStringLiteral("留"));
        // Validity is set as well, so the comparison with the earlier copy starts from a state
        // that differs from fresh data in more than a value.
        data.setValid(102, false);
        const TFormData before = data;
        writeFile(path(name), bytes);
        QVERIFY_THROWS_EXCEPTION(KelvoError, ReadDataFile(path("dataprint.ini"), path(name), data));
        QVERIFY(data == before);
        // The failure reaches the caller as an exception and no dialog is asked for on the way.
        QVERIFY(m_dialogs->requests().isEmpty());
    }

    // Each document keeps its own certificate titles: a copy loaded into one
    // leaves another's as they are, and the other then gets the same titles.
    void certificateTitlesBelongToTheirDocument()
    {
        const QString templatePath = writeKind(singlePage(certificateFields()), kCertificateMap);
        writeGbXml(path("s.dda.xml"), kCopy);
        QWidget first;
        QWidget second;
        auto firstData = std::make_shared<TFormData>();
        auto secondData = std::make_shared<TFormData>();
        // Passing the data in lets the test watch the same object the view's binding writes to.
        LoadView(templatePath, &first, firstData);
        LoadView(templatePath, &second, secondData);
        // A copy by value, taken before any load, as the reference for the document that must not
        // change.
        const TCertificateTitles fresh = secondData->certificates();

        TViewBinding::forPanel(&first)->loadFrom(path("dataprint.ini"), path("s.dda.xml"));
        QCOMPARE(firstData->certificates().AssignedTitles(), QStringList{"X"});
        // The two predefined titles of the boxes plus X make three.
        QCOMPARE(firstData->certificates().TitleCount(), 3);
        QCOMPARE(firstData->value(503), QStringLiteral("X"));
        // Both views came from one template in one process, so titles kept in a shared place would
        // show up here.
        QVERIFY(secondData->certificates() == fresh);

        // Loading the same copy into the second view must give the same result as the first load
        // did, with no trace of X having been assigned already.
        TViewBinding::forPanel(&second)->loadFrom(path("dataprint.ini"), path("s.dda.xml"));
        QCOMPARE(secondData->value(502), QStringLiteral("乙证"));
        QCOMPARE(secondData->value(503), QStringLiteral("X"));
        QCOMPARE(second.findChild<QLineEdit *>("Extra3")->text(), QStringLiteral("X"));
        // The second box is ticked because its title is in the copy; the first box's title is not,
        // so that one stays clear.
        QVERIFY(second.findChild<QCheckBox *>("cb_owner_ur2")->isChecked());
        QVERIFY(!second.findChild<QCheckBox *>("cb_owner_ur1")->isChecked());
        QCOMPARE(secondData->certificates(), firstData->certificates());
    }

    // A value the view cannot show is not kept: the data hold what Save writes.
    void dataFollowWhatTheViewShows()
    {
        const QString templatePath = writeKind(
            singlePage(field("checkbox", "C", 101, "defaultvalue=\"是\"") + field("edit", "E", 102)),
            "101=Session_C\r\n102=Session_E\r\n");
        // The check box stands for the one value it was given as default. The stored text differs
        // from it, so the box cannot show it and the data end up empty for 101, while the edit
        // beside it loads normally.
        writeGbXml(path("v.dda"), "<Session><C>否</C><E>文</E></Session>");
        QWidget panel;
        auto data = std::make_shared<TFormData>();
        LoadView(templatePath, &panel, data);
        TViewBinding::forPanel(&panel)->loadFrom(path("dataprint.ini"), path("v.dda"));
        QCOMPARE(data->value(101), QString());
        QCOMPARE(data->value(102), QStringLiteral("文"));
    }

    // Every change of a control's value reaches the data at once, by the
    // user or by the program, and the data give what the view gives.
    void dataFollowEveryChangeOfTheView_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("edit") << "E";
        QTest::newRow("memo") << "M";
        QTest::newRow("check box") << "C";
        QTest::newRow("list box") << "L";
        QTest::newRow("radio group") << "R";
        QTest::newRow("combo box") << "K";
        QTest::newRow("pick-only combo box") << "Q";
        QTest::newRow("date picker") << "D";
        QTest::newRow("picture frame") << "S";
    }

    void dataFollowEveryChangeOfTheView()
    {
        QFETCH(QString, name);
        // Shared by the four list controls: the entries come from the template's list named kinds,
        // and the first of its three is selected at the start.
        const QString items = "itemindex=\"0\" items=\"kinds\"";
        const QString body = QStringLiteral(
            "<root><view><p type=\"page\" name=\"P\" tag=\"1\" left=\"0\" top=\"0\" width=\"640\" height=\"903\">%1</p>"
            "</view><data><list type=\"kinds\"><i>视</i><i>声</i><i>文</i></list></data></root>")
            .arg(field("edit", "E", 101) + field("memo", "M", 102) + field("checkbox", "C", 103, "defaultvalue=\"是\"")
                 + field("listbox", "L", 104, items) + field("radiogroup", "R", 105, items)
                 + field("combobox", "K", 106, items) + field("combobox", "Q", 107, "check=\"false\" " + items)
                 + field("datetimepicker", "D", 108, "defaultvalue=\"2020-01-02\"") + field("selpic", "S", 109));
        const QString templatePath = writeKind(body, QString());
        QWidget window;
        auto *panel = new QWidget(&window);
        auto data = std::make_shared<TFormData>();
        LoadView(templatePath, panel, data);
        window.show();
        // Waits until the window is on screen, so that the simulated keys and clicks go to widgets
        // that are shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *w = control(panel, name);
        const int tag = controlTag(w);
        const QString before = data->value(tag);
        // Data and control must agree right after loading, before anything is changed.
        QCOMPARE(before, GetControlValue(panel, tag));
        // Changes the control in the way its type allows. The picks land on another entry than the
        // initial first one: row 2 of the list, button 1 of the group, index 2 of the combo box.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            QTest::keyClicks(memo, "xy");
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            QTest::keyClicks(edit, "ab");
        else if (auto *box = qobject_cast<QCheckBox *>(w))
            box->click();
        else if (auto *list = qobject_cast<QListWidget *>(w))
            list->setCurrentRow(2);
        else if (auto *group = qobject_cast<TRadioGroup *>(w))
            group->buttons().at(1)->click();
        else if (auto *combo = qobject_cast<TComboBox *>(w))
            combo->isEditable() ? QTest::keyClicks(combo->lineEdit(), "z") : combo->setCurrentIndex(2);
        else if (auto *picker = qobject_cast<TDatePicker *>(w))
            picker->setPickedDate(QDate(2021, 3, 4));
        else if (auto *frame = qobject_cast<TFrameSelPic *>(w))
            frame->LEPicPath->setText("/x.jpg");
        // Makes sure the step above changed something; without this the next comparison could pass
        // on an untouched control.
        QVERIFY(data->value(tag) != before);
        QCOMPARE(data->value(tag), GetControlValue(panel, tag));

        SetControlValue(w, before);
        // Covers the change made by the program. It compares with what the control now reports,
        // not with the earlier value, since the rule is that data and view agree.
        QCOMPARE(data->value(tag), GetControlValue(panel, tag));
    }

    // A view rebuilt for a document shows the document's data, not its defaults.
    void aRebuiltViewShowsTheData()
    {
        const QString templatePath = writeKind(
            singlePage(field("edit", "E", 101, "defaultvalue=\"默认\"") + field("checkbox", "C", 102, "defaultvalue=\"是\"")),
            QString());
        QWidget first;
        auto data = std::make_shared<TFormData>();
        LoadView(templatePath, &first, data);
        // Setting the controls is enough to change the shared data, because the view is bound to
        // them.
        first.findChild<QLineEdit *>("E")->setText(QStringLiteral("用户"));
        first.findChild<QCheckBox *>("C")->setChecked(true);
        data->setValid(101, false);
        // This copy has to be taken before the second LoadView, which puts the template's defaults
        // into the same object.
        const TFormData kept = *data;

        QWidget second;
        LoadView(templatePath, &second, data);
        // Shows that loading did overwrite the data, so the values seen afterwards must come from
        // showData.
        QCOMPARE(data->value(101), QStringLiteral("默认"));
        TViewBinding::forPanel(&second)->showData(kept);
        // The whole object is compared, so the rejected state of 101 has to return together with
        // the values.
        QVERIFY(*data == kept);
        QCOMPARE(second.findChild<QLineEdit *>("E")->text(), QStringLiteral("用户"));
        QVERIFY(second.findChild<QCheckBox *>("C")->isChecked());
    }

    void validityOfFields_data()
    {
        QTest::addColumn<QList<int>>("rejected");
        QTest::addColumn<QList<int>>("accepted");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("none rejected") << QList<int>{} << QList<int>{} << QList<int>{};
        // Rejected as 103, 101 but listed as 101, 103: the fields' order counts, not the order of
        // rejection.
        QTest::newRow("in form order") << QList<int>{103, 101} << QList<int>{} << QList<int>{101, 103};
        QTest::newRow("accepted again") << QList<int>{101, 102} << QList<int>{101} << QList<int>{102};
        // Tag 900 is not among the fields added below, yet it is kept and listed after the known
        // ones.
        QTest::newRow("unknown field last") << QList<int>{900, 102} << QList<int>{} << QList<int>{102, 900};
    }

    void validityOfFields()
    {
        QFETCH(QList<int>, rejected);
        QFETCH(QList<int>, accepted);
        QFETCH(QList<int>, expected);
        TFormData data;
        for (int tag : {101, 102, 103})
            data.addField(tag);
        // Rejections are applied before acceptances, so a tag in both lists ends up valid.
        for (int tag : rejected)
            data.setValid(tag, false);
        for (int tag : accepted)
            data.setValid(tag, true);
        QCOMPARE(data.invalidFields(), expected);
        // validate is true exactly when the list of invalid fields is empty.
        QCOMPARE(data.validate(), expected.isEmpty());
        for (int tag : {101, 102, 103})
            QCOMPARE(data.isValid(tag), !expected.contains(tag));
    }
};

KELVO_REGISTER_TEST(TestFormData)
#include "TestFormData.moc"
