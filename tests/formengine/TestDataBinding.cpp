#include "TCertificateTitles.h"
#include "TFormData.h"
#include "ControlTag.h"
#include "DataFile.h"
#include "TViewBinding.h"
#include "DateText.h"
#include "ElementPath.h"
#include "KelvoError.h"
#include "LoadView.h"
#include "TComboBox.h"
#include "TDatePicker.h"
#include "TFrameSelPic.h"
#include "TMemo.h"
#include "TRadioGroup.h"
#include "FormTestSupport.h"
#include "TextCodec.h"
#include "XmlDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps document order and duplicates, so one comparison checks names, order and count together.
QStringList childNames(const XmlElement &element)
{
    QStringList list;
    for (const XmlElement &child : element.children())
        list.append(child.name());
    return list;
}

// Gives one entry per child, so an empty element shows up as an empty string and differs from a
// missing one.
QStringList childTexts(const XmlElement &element)
{
    QStringList list;
    for (const XmlElement &child : element.children())
        list.append(child.text());
    return list;
}

// The tag is the field number that the map refers to. The raw attributes in extra go in last, so a
// percent sign followed by a digit in them is not taken for a placeholder.
QString field(const QString &type, const QString &name, int tag, const QString &extra = QString())
{
    return QStringLiteral("<f type=\"%1\" name=\"%2\" tag=\"%3\" left=\"0\" top=\"0\" width=\"90\" "
                          "height=\"20\" %4/>")
        .arg(type, name)
        .arg(tag)
        .arg(extra);
}

// The list "kinds" has the items 视, 声 and 文 at indexes 0, 1 and 2. The tests rely on these
// positions when they set an index and expect a text.
QString singlePage(const QString &fields)
{
    return QStringLiteral("<root><view><p type=\"page\" name=\"P\" tag=\"1\" left=\"0\" top=\"0\" "
                          "width=\"640\" height=\"903\">%1</p></view><data>"
                          "<list type=\"kinds\"><i>视</i><i>声</i><i>文</i></list></data></root>")
        .arg(fields);
}

// The save stamp of a data file, decoded.
QString stampOf(const XmlDocument &document)
{
    const QString encoded = document.root().firstChild("CheckDigit").text();
    return TextCodec::decode(QByteArray::fromBase64(encoded.toLatin1()));
}

// Latin-1 maps each byte to one character and back, so the GB2312 bytes around the stamp pass
// through the expression unchanged.
QByteArray withoutStamp(QByteArray bytes)
{
    static const QRegularExpression stamp(QStringLiteral("<CheckDigit>[^<]*</CheckDigit>"));
    return QString::fromLatin1(bytes).replace(stamp, QString()).toLatin1();
}

} // namespace

class TestDataBinding : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so this pointer is good only until the window is replaced or
    // reset.
    QWidget *m_panel = nullptr;
    std::unique_ptr<FakeViewHost> m_host;
    std::unique_ptr<DialogScript> m_dialogs;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A view from a template written into the test folder, with its field map.
    void buildView(const QString &templateBody, const QString &map)
    {
        writeGbXml(path("t.xml"), templateBody);
        // Must be written before LoadView runs, because the build itself checks the map and
        // refuses one with nested paths.
        writeFile(path("dataprint.ini"), gbk("[data]\r\n" + map));
        LoadView(path("t.xml"), m_panel, m_host.get());
    }

    // Replacing the window deletes the old panel with all its controls. The host stays, and so do
    // the files in the folder.
    void rebuild()
    {
        m_window = std::make_unique<QWidget>();
        m_panel = new QWidget(m_window.get());
    }

    // The certificate title state of the view's data.
    const TCertificateTitles &titles() const { return TViewBinding::forPanel(m_panel)->data().certificates(); }

    // Gives null both for a missing control and for one of another type. The callers use the
    // result unchecked, so the warning is what names the control before a crash.
    template <typename T>
    T *find(const QString &name)
    {
        auto *w = qobject_cast<T *>(control(m_panel, name));
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }

    // The 14 certificate boxes titled 证书1..证书14 (fields 501..514, entries 1..14),
    // and three extra-title edits (entries 15..17).
    void buildCertificateView()
    {
        QString fields;
        QString map;
        for (int i = 1; i <= 14; ++i) {
            fields += field("checkbox", QStringLiteral("cb_owner_ur%1").arg(i), 500 + i,
                            QStringLiteral("defaultvalue=\"证书%1\"").arg(i));
            // For i = 3 the box cb_owner_ur3 has the tag 503, and the map line reads
            // 503=Session_DocInfo_file3.
            map += QStringLiteral("%1=Session_DocInfo_file%2\r\n").arg(500 + i).arg(i);
        }
        // These entries carry on above the 14 box titles, where titles that belong to no box find
        // their place.
        for (int i = 15; i <= 17; ++i) {
            fields += field("edit", QStringLiteral("Extra%1").arg(i), 500 + i);
            map += QStringLiteral("%1=Session_DocInfo_file%2\r\n").arg(500 + i).arg(i);
        }
        buildView(singlePage(fields), map);
    }

private slots:
    // Qt Test calls this before each test function and, for table-driven tests, before each row.
    // Assigning a new QTemporaryDir removes the folder of the test before.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        rebuild();
        m_host = std::make_unique<FakeViewHost>();
        m_dialogs = std::make_unique<DialogScript>();
    }

    void cleanup()
    {
        m_dialogs.reset();
        // The view goes before the host it reports to.
        m_window.reset();
        m_host.reset();
    }

    void exampleSavesElementsInViewOrder()
    {
        LoadView(copyExample(m_dir->path()), m_panel, m_host.get());
        find<QLineEdit>("E1")->setText("123456789012");
        find<QCheckBox>("CB_OWNER_UR1")->setChecked(true);
        find<TFrameSelPic>("S1")->LEPicPath->setText("D:\\pic\\ad.jpg");
        const QString file = path("a1.dda");
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), file);

        const QByteArray bytes = readFile(file);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        QVERIFY(bytes.contains(gbk("<Class>视</Class>")));
        QVERIFY(!bytes.contains("\n  <"));   // no indentation
        const XmlDocument document = XmlDocument::load(file);
        const XmlElement session = document.root();
        QCOMPARE(session.name(), QStringLiteral("Session"));
        QCOMPARE(childNames(session), (QStringList{"AdvInfo", "DocInfo", "CheckDigit"}));
        QCOMPARE(childNames(session.firstChild("AdvInfo")), (QStringList{"Code", "Class", "AdvPic"}));
        QCOMPARE(childTexts(session.firstChild("AdvInfo")),
                 (QStringList{"123456789012", "视", "D:\\pic\\ad.jpg"}));
        QCOMPARE(childTexts(session.firstChild("DocInfo")), QStringList{QStringLiteral("药品广告审查表")});

        const QString stamp = stampOf(document);
        QVERIFY2(stamp.startsWith(DateText::toText(QDate::currentDate()) + ' '), qPrintable(stamp));
        QVERIFY2(QRegularExpression(" \\[[0-8]{6}\\]$").match(stamp).hasMatch(), qPrintable(stamp));
        QVERIFY(session.firstChild("CheckDigit").text().endsWith('=') || stamp.size() % 3 == 0);

        const QString copy = MakeSubmitCopy(file);
        QCOMPARE(copy, file + ".xml");
        const XmlDocument submitted = XmlDocument::load(copy);
        QCOMPARE(childNames(submitted.root()), (QStringList{"AdvInfo", "CheckDigit", "DocInfo"}));
        QCOMPARE(childNames(submitted.root().firstChild("DocInfo")), (QStringList{"Row", "CertificateTitle"}));
        QCOMPARE(childTexts(submitted.root().firstChild("DocInfo")),
                 (QStringList{"1", QStringLiteral("药品广告审查表")}));
        QCOMPARE(submitted.root().firstChild("CheckDigit").text(), session.firstChild("CheckDigit").text());
    }

    void exampleRoundTrip()
    {
        LoadView(copyExample(m_dir->path()), m_panel, m_host.get());
        find<QLineEdit>("E1")->setText("123456789012");
        find<QComboBox>("C1")->setCurrentIndex(2);
        find<QCheckBox>("CB_OWNER_UR1")->setChecked(true);
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("a1.dda"));

        rebuild();
        LoadView(path("example.xml"), m_panel, m_host.get());
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("a1.dda"));
        QCOMPARE(find<QLineEdit>("E1")->text(), QStringLiteral("123456789012"));
        QCOMPARE(find<QComboBox>("C1")->currentText(), QStringLiteral("文"));
        QVERIFY(find<QCheckBox>("CB_OWNER_UR1")->isChecked());
    }

    void uncheckedCertificatesGiveAnEmptyDocInfo()
    {
        LoadView(copyExample(m_dir->path()), m_panel, m_host.get());
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("a1.dda"));
        const XmlDocument document = XmlDocument::load(path("a1.dda"));
        QCOMPARE(childTexts(document.root().firstChild("DocInfo")), QStringList{QString()});
        const XmlDocument copy = XmlDocument::load(MakeSubmitCopy(path("a1.dda")));
        QCOMPARE(childNames(copy.root()).last(), QStringLiteral("DocInfo"));
        QVERIFY(!copy.root().firstChild("DocInfo").hasChildElements());
    }

    void unmappedAndLowNumbersAreNeitherSavedNorLoaded()
    {
        buildView(singlePage(field("edit", "Low", 100) + field("edit", "Unmapped", 102)
                             + field("edit", "Empty", 103) + field("edit", "Mapped", 101)),
                  "100=Session_Low\r\n103=\r\n101=Session_A_Mapped\r\n");
        find<QLineEdit>("Low")->setText("low");
        find<QLineEdit>("Unmapped")->setText("un");
        find<QLineEdit>("Empty")->setText("e");
        find<QLineEdit>("Mapped")->setText("m");
        writeGbXml(path("old.dda"), "<Session><Old>旧</Old><Low>x</Low><A><Mapped>读</Mapped></A></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("old.dda"));
        QCOMPARE(find<QLineEdit>("Low")->text(), QStringLiteral("low"));
        QCOMPARE(find<QLineEdit>("Unmapped")->text(), QStringLiteral("un"));
        QCOMPARE(find<QLineEdit>("Mapped")->text(), QStringLiteral("读"));

        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("old.dda"));
        const XmlDocument document = XmlDocument::load(path("old.dda"));
        QCOMPARE(childNames(document.root()), (QStringList{"A", "CheckDigit"}));
    }

    void missingFieldMapWritesOnlyTheStamp()
    {
        writeGbXml(path("t.xml"), singlePage(field("edit", "E", 101)));
        LoadView(path("t.xml"), m_panel, m_host.get());
        find<QLineEdit>("E")->setText("x");
        TViewBinding::forPanel(m_panel)->saveTo(path("none.ini"), path("a.dda"));
        QCOMPARE(childNames(XmlDocument::load(path("a.dda")).root()), QStringList{"CheckDigit"});
        TViewBinding::forPanel(m_panel)->loadFrom(path("none.ini"), path("a.dda"));
        QCOMPARE(find<QLineEdit>("E")->text(), QStringLiteral("x"));
    }

    void sharedFieldNumberWorksAsAChoice()
    {
        buildView(singlePage(field("checkbox", "A", 101, "defaultvalue=\"甲\"")
                             + field("checkbox", "B", 101, "defaultvalue=\"乙\"")
                             + field("checkbox", "C", 101, "defaultvalue=\"丙\"")),
                  "101=Session_Choice\r\n");
        QCOMPARE(GetControlValue(m_panel, 101), QString());
        find<QCheckBox>("B")->setChecked(true);
        find<QCheckBox>("C")->setChecked(true);
        QCOMPARE(GetControlValue(m_panel, 101), QStringLiteral("丙"));
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("c.dda"));
        QCOMPARE(XmlDocument::load(path("c.dda")).root().firstChild("Choice").text(), QStringLiteral("丙"));

        rebuild();
        LoadView(path("t.xml"), m_panel, m_host.get());
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("c.dda"));
        QVERIFY(!find<QCheckBox>("A")->isChecked());
        QVERIFY(!find<QCheckBox>("B")->isChecked());
        QVERIFY(find<QCheckBox>("C")->isChecked());
    }

    // The edit and the box share field 101. An unchecked box gives no value and leaves that of the
    // edit in place, and once checked it wins because it comes later in the template.
    void laterControlsOverrideEarlierOnes()
    {
        buildView(singlePage(field("edit", "E", 101, "defaultvalue=\"编辑\"")
                             + field("checkbox", "C", 101, "defaultvalue=\"框\"")
                             + field("label", "L", 102, "defaultvalue=\"标签\"")),
                  "101=Session_X\r\n");
        QCOMPARE(GetControlValue(m_panel, 101), QStringLiteral("编辑"));
        find<QCheckBox>("C")->setChecked(true);
        QCOMPARE(GetControlValue(m_panel, 101), QStringLiteral("框"));
        // A label has no value even though it has a tag and a caption. A number that no control
        // carries gives an empty string as well.
        QCOMPARE(GetControlValue(m_panel, 102), QString());
        QCOMPARE(GetControlValue(m_panel, 999), QString());
    }

    void valuesOfEveryKindRoundTrip()
    {
        const QString list = " itemindex=\"0\" items=\"kinds\"";
        buildView(singlePage(field("edit", "E", 101) + field("memo", "M", 102) + field("combobox", "K", 103, list)
                             + field("combobox", "F", 104, "check=\"false\"" + list)
                             + field("listbox", "L", 105, list) + field("radiogroup", "R", 106, list)
                             + field("datetimepicker", "D", 107) + field("selpic", "S", 108)),
                  "101=Session_A_E\r\n102=Session_A_M\r\n103=Session_A_K\r\n104=Session_A_F\r\n"
                  "105=Session_B_L\r\n106=Session_B_R\r\n107=Session_B_D\r\n108=Session_AdvInfo_AdvPic\r\n");
        find<QLineEdit>("E")->setText("单行");
        find<TMemo>("M")->setPlainText("第一行\n第二行");
        find<QComboBox>("K")->setEditText("自由文本");
        find<QComboBox>("F")->setCurrentIndex(1);
        find<QListWidget>("L")->setCurrentRow(2);
        find<TRadioGroup>("R")->setItemIndex(1);
        find<TDatePicker>("D")->setPickedDate(QDate(2021, 3, 4));
        writeJpeg(path("ad.jpg"), 30, 20);
        find<TFrameSelPic>("S")->setPicturePath(path("ad.jpg"));
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("all.dda"));

        const XmlDocument document = XmlDocument::load(path("all.dda"));
        QCOMPARE(childTexts(document.root().firstChild("A")),
                 (QStringList{"单行", "第一行\r\n第二行", "自由文本", "声"}));
        QCOMPARE(childTexts(document.root().firstChild("B")),
                 (QStringList{"文", "声", DateText::toText(QDate(2021, 3, 4))}));
        QCOMPARE(GetPictureFile(path("all.dda")), path("ad.jpg"));

        rebuild();
        LoadView(path("t.xml"), m_panel, m_host.get());
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("all.dda"));
        QCOMPARE(find<QLineEdit>("E")->text(), QStringLiteral("单行"));
        QCOMPARE(find<TMemo>("M")->toPlainText(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(find<QComboBox>("K")->currentText(), QStringLiteral("自由文本"));
        QCOMPARE(find<QComboBox>("F")->currentIndex(), 1);
        QCOMPARE(find<QListWidget>("L")->currentRow(), 2);
        QCOMPARE(find<TRadioGroup>("R")->itemIndex(), 1);
        QCOMPARE(find<TDatePicker>("D")->pickedDate(), QDate(2021, 3, 4));
        QCOMPARE(find<TFrameSelPic>("S")->picturePath(), path("ad.jpg"));
        QTRY_VERIFY(find<TFrameSelPic>("S")->hasPicture());
        QCOMPARE(find<TFrameSelPic>("S")->pictureSize(), QSize(30, 20));
    }

    void readingBackMatchesAsTheKindsDo()
    {
        const QString list = " itemindex=\"1\" items=\"kinds\"";
        buildView(singlePage(field("combobox", "K", 101, list) + field("combobox", "F", 102, "check=\"false\"" + list)
                             + field("listbox", "L", 103, list) + field("radiogroup", "R", 104, list)
                             + field("checkbox", "C", 105, "defaultvalue=\"Yes\"")
                             + field("edit", "E", 106, "defaultvalue=\"默认\"")
                             + field("selpic", "S", 107)),
                  "101=Session_K\r\n102=Session_F\r\n103=Session_L\r\n104=Session_R\r\n105=Session_C\r\n"
                  "106=Session_E\r\n107=Session_S\r\n");
        find<QCheckBox>("C")->setChecked(true);
        writeGbXml(path("m.dda"), "<Session><K>X</K><F>不在</F><L>不在</L><R>不在</R><C>yes</C>"
                                  "<S>/gone/ad.jpg</S></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("m.dda"));
        QCOMPARE(find<QComboBox>("K")->currentText(), QStringLiteral("X"));
        QCOMPARE(find<QComboBox>("F")->currentIndex(), -1);   // shows the stored value instead
        QCOMPARE(find<QListWidget>("L")->currentRow(), 1);
        QCOMPARE(find<TRadioGroup>("R")->itemIndex(), 1);
        QVERIFY(find<QCheckBox>("C")->isChecked());   // "yes" is not its caption: unchanged
        QCOMPARE(find<QLineEdit>("E")->text(), QString());   // missing element empties the edit
        QCOMPARE(find<TFrameSelPic>("S")->picturePath(), QStringLiteral("/gone/ad.jpg"));
        QVERIFY(!find<TFrameSelPic>("S")->hasPicture());
    }

    void comboItemsMatchIgnoringCase()
    {
        writeGbXml(path("t.xml"), "<root><view><p type=\"page\" name=\"P\" tag=\"1\" left=\"0\" top=\"0\" width=\"9\" "
                                  "height=\"9\">" + field("combobox", "Q", 101, "check=\"false\" itemindex=\"-1\" items=\"abc\"")
                                  + "</p></view><data><l type=\"abc\"><i>Alpha</i><i>Beta</i></l></data></root>");
        writeFile(path("dataprint.ini"), "[data]\r\n101=Session_Q\r\n");
        LoadView(path("t.xml"), m_panel, m_host.get());
        writeGbXml(path("q.dda"), "<Session><Q>BETA</Q></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("q.dda"));
        QCOMPARE(find<QComboBox>("Q")->currentText(), QStringLiteral("Beta"));
    }

    void twoSavesDifferOnlyInTheStamp()
    {
        LoadView(copyExample(m_dir->path()), m_panel, m_host.get());
        find<QLineEdit>("E1")->setText("123456789012");
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("1.dda"));
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("2.dda"));
        const QByteArray first = readFile(path("1.dda"));
        const QByteArray second = readFile(path("2.dda"));
        QVERIFY(first.contains("<CheckDigit>"));
        QCOMPARE(withoutStamp(first), withoutStamp(second));
    }

    // A single repeat among the twenty is allowed, but all twenty must not be equal.
    void stampsAreFreshEachSave()
    {
        QSet<QString> stamps;
        for (int i = 0; i < 20; ++i) {
            const QString stamp = SaveStampText();
            QVERIFY(QRegularExpression(" \\[[0-8]{6}\\]$").match(stamp).hasMatch());
            stamps.insert(stamp);
        }
        QVERIFY(stamps.size() > 1);
    }

    // Of four entries, file2 is empty and file3 holds only blanks, so both are dropped. The other
    // two are numbered anew as 1 and 2, not by their old places 1 and 4.
    void submissionCopyDropsBlankEntries()
    {
        writeGbXml(path("d.dda"), "<Session><AdvInfo><AdvPic>p.jpg</AdvPic></AdvInfo><DocInfo><file1>甲证</file1>"
                                  "<file2/><file3>   </file3><file4> 乙证</file4></DocInfo><CheckDigit>Zg==</CheckDigit>"
                                  "</Session>");
        const QString copy = MakeSubmitCopy(path("d.dda"));
        QCOMPARE(copy, path("d.dda.xml"));
        const XmlDocument document = XmlDocument::load(copy);
        QCOMPARE(childNames(document.root()), (QStringList{"AdvInfo", "CheckDigit", "DocInfo"}));
        QCOMPARE(childNames(document.root().firstChild("DocInfo")),
                 (QStringList{"Row", "CertificateTitle", "Row", "CertificateTitle"}));
        // The blank before 乙证 survives: blanks decide whether an entry counts as empty, but a kept
        // entry is not trimmed.
        QCOMPARE(childTexts(document.root().firstChild("DocInfo")), (QStringList{"1", "甲证", "2", " 乙证"}));
        QVERIFY(m_dialogs->requests().isEmpty());
        QVERIFY(readFile(copy).startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    }

    void submissionCopyReplacesAnOldOne()
    {
        writeGbXml(path("d.dda"), "<Session><DocInfo><file1>新</file1></DocInfo></Session>");
        writeFile(path("d.dda.xml"), "old copy, not even XML");
        // The old copy is neither XML nor writable, so the call succeeds only if it replaces the
        // file without reading it or writing into it.
        QFile::setPermissions(path("d.dda.xml"), QFile::ReadOwner);
        const QString copy = MakeSubmitCopy(path("d.dda"));
        QCOMPARE(copy, path("d.dda.xml"));
        QCOMPARE(childTexts(XmlDocument::load(copy).root().firstChild("DocInfo")), (QStringList{"1", "新"}));
    }

    void submissionCopyFailsCleanly()
    {
        writeFile(path("bad.dda"), "<Session><DocInfo>");
        try {
            MakeSubmitCopy(path("bad.dda"));
            QFAIL("a copy of a broken file was made");
        } catch (const KelvoError &e) {
            QCOMPARE(e.message(), QStringLiteral("文件数据不合法，请检查输入数据是否正确！"));
        }
        QVERIFY(m_dialogs->requests().isEmpty());
        QVERIFY(!QFile::exists(path("bad.dda.xml")));

        m_dialogs->clear();
        QCOMPARE(MakeSubmitCopy(path("absent.dda")), QString());
        QVERIFY(m_dialogs->requests().isEmpty());
        QVERIFY(!QFile::exists(path("absent.dda.xml")));
    }

    void submissionCopyLoadsIntoCertificateBoxes()
    {
        buildCertificateView();
        QCOMPARE(titles().TitleCount(), 14);
        writeGbXml(path("s.dda.xml"),
                   "<Session><CheckDigit>Zg==</CheckDigit><DocInfo>"
                   "<Row>1</Row><CertificateTitle>证书3</CertificateTitle>"
                   "<Row>2</Row><CertificateTitle>证书7</CertificateTitle>"
                   "<Row>3</Row><CertificateTitle>X</CertificateTitle>"
                   "<Row>4</Row><CertificateTitle>Y</CertificateTitle></DocInfo></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("s.dda.xml"));
        for (int i = 1; i <= 14; ++i)
            QCOMPARE(find<QCheckBox>(QStringLiteral("cb_owner_ur%1").arg(i))->isChecked(), i == 3 || i == 7);
        QCOMPARE(find<QLineEdit>("Extra15")->text(), QStringLiteral("X"));
        QCOMPARE(find<QLineEdit>("Extra16")->text(), QStringLiteral("Y"));
        QCOMPARE(find<QLineEdit>("Extra17")->text(), QString());
        QCOMPARE(titles().AssignedTitles(), (QStringList{"X", "Y"}));
        QCOMPARE(titles().TitleCount(), 16);
    }

    void plainDataFilesNeverUseTheTitleSearch()
    {
        buildCertificateView();
        find<QLineEdit>("Extra15")->setText("旧");
        // Pairs as in a copy, but the file is a data file: entries are read as they stand.
        writeGbXml(path("p.dda"), "<Session><DocInfo><file1/><file2>证书2</file2>"
                                  "<Row>1</Row><CertificateTitle>证书3</CertificateTitle></DocInfo></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("p.dda"));
        QVERIFY(!find<QCheckBox>("cb_owner_ur1")->isChecked());
        QVERIFY(find<QCheckBox>("cb_owner_ur2")->isChecked());
        QVERIFY(!find<QCheckBox>("cb_owner_ur3")->isChecked());
        QCOMPARE(find<QLineEdit>("Extra15")->text(), QString());
        QVERIFY(titles().AssignedTitles().isEmpty());
        QCOMPARE(titles().TitleCount(), 14);
    }

    // The test sets the titles a, B and C as predefined and searches a document with b, c and
    // Extra. A number up to 3 asks for the predefined title at that place: 2 finds b for B, while
    // 1 finds nothing because a is not in the document.
    void findCertificateTitleCases_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("titleCount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("predefined at its own number") << "Session_DocInfo_file2" << 3 << "b";
        QTest::newRow("predefined, letter case ignored") << "Session_DocInfo_file3" << 3 << "c";
        QTest::newRow("predefined elsewhere") << "Session_DocInfo_file1" << 3 << "";
        // Number 4 lies above the count of 3, so it gets the first title that is not predefined.
        // With a count of 4 the same number gets nothing.
        QTest::newRow("extra title for a higher number") << "Session_DocInfo_file4" << 3 << "Extra";
        // The whole number counts. Reading only the last digit would ask for title 2 and give b.
        QTest::newRow("two-digit number") << "Session_DocInfo_file12" << 3 << "Extra";
        QTest::newRow("number not above the count") << "Session_DocInfo_file4" << 4 << "";
        QTest::newRow("no number") << "Session_DocInfo_file" << 0 << "";
    }

    void findCertificateTitleCases()
    {
        QFETCH(QString, path);
        QFETCH(int, titleCount);
        QFETCH(QString, expected);
        TCertificateTitles titles;
        for (const char *title : {"a", "B", "C"})
            titles.addPredefined(QString::fromLatin1(title));
        titles.SetTitleCount(titleCount);
        const XmlDocument document = XmlDocument::parse(
            "<DocInfo><Row>1</Row><CertificateTitle>b</CertificateTitle><Row>2</Row>"
            "<CertificateTitle>c</CertificateTitle><Row>3</Row><CertificateTitle>Extra</CertificateTitle></DocInfo>");
        const QString found = FindCertificateTitle(document.root(), path, titles);
        QCOMPARE(found, expected);
    }

    // Separates four outcomes: a path, an empty result without a message, an empty result with a
    // message when the file is missing, and an exception when the file is not well-formed.
    void pictureFileCases()
    {
        writeGbXml(path("pic.dda"), "<Session><AdvInfo><AdvPic>/图片/广告.jpg</AdvPic></AdvInfo></Session>");
        QCOMPARE(GetPictureFile(path("pic.dda")), QStringLiteral("/图片/广告.jpg"));
        writeGbXml(path("nopic.dda"), "<Session><DocInfo/></Session>");
        QCOMPARE(GetPictureFile(path("nopic.dda")), QString());
        // An AdvPic that holds an element instead of text counts as no picture. The inner text 1
        // must not be taken for a path.
        writeGbXml(path("nested.dda"), "<Session><AdvInfo><AdvPic><x>1</x></AdvPic></AdvInfo></Session>");
        QCOMPARE(GetPictureFile(path("nested.dda")), QString());
        QVERIFY(m_dialogs->requests().isEmpty());

        QCOMPARE(GetPictureFile(path("gone.dda")), QString());
        QCOMPARE(m_dialogs->texts(Dialogs::Kind::Message), QStringList{path("gone.dda") + QStringLiteral("\r\n文件不存在！")});
        QCOMPARE(m_dialogs->requests().first().title, QStringLiteral("Velmarin"));

        writeFile(path("broken.dda"), "<Session>");
        QVERIFY_THROWS_EXCEPTION(KelvoError, GetPictureFile(path("broken.dda")));
    }

    // In each row field 101 is good and 102 alone makes the save fail, so there is always a valid
    // value that could wrongly reach the file.
    void failedSaveLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("map");
        QTest::newRow("two adjacent underscores") << "101=Session_A_Good\r\n102=Session_A__B\r\n";
        QTest::newRow("brackets in a step") << "101=Session_A_Good\r\n102=Session_A_B[]\r\n";
        // Element A already holds Good, so it cannot take the text of field 102 as well.
        QTest::newRow("path ending at an element with children") << "101=Session_A_Good\r\n102=Session_A\r\n";
        // An XML name must not begin with a digit.
        QTest::newRow("step beginning with a digit") << "101=Session_A_Good\r\n102=Session_1B\r\n";
    }

    void failedSaveLeavesTheOldFileWhole()
    {
        QFETCH(QString, map);
        // The map changes after the build, which refuses a nested one itself.
        buildView(singlePage(field("edit", "Good", 101) + field("edit", "Bad", 102)), "101=Session_A_Good\r\n");
        writeFile(path("dataprint.ini"), gbk("[data]\r\n" + map));
        find<QLineEdit>("Good")->setText("新");
        find<QLineEdit>("Bad")->setText("新");
        const QByteArray old = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Session><A><Good>old</Good></A></Session>\n";
        writeFile(path("keep.dda"), old);
        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
        QVERIFY_THROWS_EXCEPTION(KelvoError, TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("keep.dda")));
        QCOMPARE(readFile(path("keep.dda")), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
        QVERIFY(m_dialogs->requests().isEmpty());
    }

    void badDataFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("expected");   // the message after the file, when it matters
        const QString map = QStringLiteral("101=Session_A_E\r\n102=Session_A_M\r\n");
        const QByteArray good("<Session><A><E>1</E><M>2</M></A></Session>");
        QTest::newRow("not well-formed") << QByteArray("<Session><A><E>1</E></A>") << map << QString();
        QTest::newRow("element with children where a text belongs")
            << QByteArray("<Session><A><E>1</E><M><x/></M></A></Session>") << map
            << QStringLiteral("元素“Session_A_M”含有下级元素，不是文本，无法读取。");
        QTest::newRow("empty file") << QByteArray() << map << QString();
        // GB2312 proper (Linux) has no such bytes; code page 936 (Windows) is
        // GBK, where these six are three Chinese characters.
        QTest::newRow("GB2312 declared, UTF-8 written")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><Session><A><E>") + QStringLiteral("中文").toUtf8()
                   + "</E></A></Session>"
            << map << QString();
        // Neither has them: the third byte would pair with the "<" after it.
        QTest::newRow("GB2312 declared, UTF-8 written, no GBK either")
            << QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><Session><A><E>") + QStringLiteral("中").toUtf8()
                   + "</E></A></Session>"
            << map << QString();
        QTest::newRow("GB2312 bytes without a declaration")
            << QByteArray("<Session><A><E>") + gbk(QStringLiteral("中文")) + "</E></A></Session>" << map << QString();
        QTest::newRow("map with two adjacent underscores")
            << good << QStringLiteral("101=Session_A_E\r\n102=Session_A__M\r\n") << QString();
        QTest::newRow("map with brackets in a step")
            << good << QStringLiteral("101=Session_A_E\r\n102=Session_A_M[]\r\n") << QString();
    }

    void badDataFilesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, map);
        QFETCH(QString, expected);
#ifdef Q_OS_WIN
        if (QByteArrayView(QTest::currentDataTag()) == "GB2312 declared, UTF-8 written")
            QSKIP("Code page 936 is GBK: these UTF-8 bytes are GBK text on Windows");
#endif
        buildView(singlePage(field("edit", "E", 101, "defaultvalue=\"留\"") + field("memo", "M", 102)), map);
        writeFile(path("bad.dda"), bytes);
        try {
            TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("bad.dda"));
            QFAIL("the load did not fail");
        } catch (const KelvoError &e) {
            QVERIFY(!e.message().isEmpty());
            // The element is named with the file it is in.
            if (!expected.isEmpty())
                QCOMPARE(e.message(), QStringLiteral("数据文件“%1”：").arg(QDir::toNativeSeparators(path("bad.dda"))) + expected);
        }
        QCOMPARE(find<QLineEdit>("E")->text(), QStringLiteral("留"));
        QVERIFY(m_dialogs->requests().isEmpty());
        QVERIFY_THROWS_EXCEPTION(KelvoError, TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("none.dda")));
    }

    void dataFileInAnotherEncodingLoads()
    {
        buildView(singlePage(field("edit", "E", 101)), "101=Session_A_E\r\n");
        writeFile(path("u.dda"), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Session><A><E>镕铸</E></A></Session>")
                                      .toUtf8());
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("u.dda"));
        QCOMPARE(find<QLineEdit>("E")->text(), QStringLiteral("镕铸"));
    }

    // A date written under another locale is kept as it stands until the
    // user picks a date: a load and a save change nothing of it.
    void datesThatCannotBeReadAreKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("another locale") << QStringLiteral("Fri, 05 Jan 2024");
        QTest::newRow("unreadable") << QStringLiteral("32/13/abc");
        QTest::newRow("words") << QStringLiteral("去年");
    }

    void datesThatCannotBeReadAreKept()
    {
        QFETCH(QString, stored);
        buildView(singlePage(field("datetimepicker", "D", 101) + field("edit", "After", 102)),
                  "101=Session_A_D\r\n102=Session_A_After\r\n");
        writeGbXml(path("d.dda"), QStringLiteral("<Session><A><D>%1</D><After>后</After></A></Session>").arg(stored));
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("d.dda"));
        auto *picker = find<TDatePicker>("D");
        QVERIFY(picker->isEmpty());
        QCOMPARE(picker->text().trimmed(), stored);
        QCOMPARE(find<QLineEdit>("After")->text(), QStringLiteral("后"));
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("d2.dda"));
        QCOMPARE(XmlDocument::load(path("d2.dda")).root().firstChild("A").firstChild("D").text(), stored);
        // Once the user steps the date, the picker holds a date of its own.
        m_window->show();
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Up);
        QVERIFY(!picker->isEmpty());
        QVERIFY(picker->keptText().isEmpty());
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("d3.dda"));
        const QString stepped = XmlDocument::load(path("d3.dda")).root().firstChild("A").firstChild("D").text();
        QVERIFY2(DateText::fromText(stepped).isValid(), qPrintable(stepped));
    }

    // A pick-only list whose stored value is none of its items shows that
    // value, and a save writes it back unchanged until the user picks an item.
    void pickOnlyComboKeepsAValueNotInItsList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        // 声 is item 1 of the list. The template starts at item 0, so index 1 as well as -1 can
        // only come from the load.
        QTest::newRow("an item") << QStringLiteral("声") << 1;
        QTest::newRow("none of the items") << QStringLiteral("进口") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void pickOnlyComboKeepsAValueNotInItsList()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        buildView(singlePage(field("combobox", "F", 101, "check=\"false\" itemindex=\"0\" items=\"kinds\"")),
                  "101=Session_F\r\n");
        writeGbXml(path("f.dda"), QStringLiteral("<Session><F>%1</F></Session>").arg(stored));
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("f.dda"));
        auto *combo = find<TComboBox>("F");
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(combo->valueText(), stored);
        if (index < 0)
            QCOMPARE(combo->placeholderText(), stored);
        QCOMPARE(GetControlValue(m_panel, 101), stored);
        TViewBinding::forPanel(m_panel)->saveTo(path("dataprint.ini"), path("f2.dda"));
        QCOMPARE(XmlDocument::load(path("f2.dda")).root().firstChild("F").text(), stored);
        combo->setCurrentIndex(2);
        QCOMPARE(combo->valueText(), QStringLiteral("文"));
        QCOMPARE(GetControlValue(m_panel, 101), QStringLiteral("文"));
    }

    void commonDateFormsAreRead()
    {
        buildView(singlePage(field("datetimepicker", "D", 101)), "101=Session_D\r\n");
        writeGbXml(path("d.dda"), "<Session><D>2019年5月6日</D></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("d.dda"));
        QCOMPARE(find<TDatePicker>("D")->pickedDate(), QDate(2019, 5, 6));
    }

    void nestedFieldMapsAreRefusedAtBuild_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("expected");   // empty: the view builds
        QTest::newRow("one inside the other")
            << "101=Session_A_X\r\n102=Session_A_X_Y\r\n" << "[data] 101=Session_A_X 含有 102=Session_A_X_Y 的元素";
        QTest::newRow("the other way round")
            << "101=Session_A_X_Y\r\n102=Session_A_X\r\n" << "[data] 102=Session_A_X 含有 101=Session_A_X_Y 的元素";
        // The first step stands for the root whatever it reads.
        QTest::newRow("other root name") << "101=Session_A\r\n102=Root_A_B\r\n" << "101=Session_A 含有";
        QTest::newRow("the root itself") << "101=Session\r\n" << "101=Session 含有 CheckDigit 的元素";
        QTest::newRow("siblings") << "101=Session_A_X\r\n102=Session_A_XY\r\n103=Session_A_Y\r\n" << "";
        QTest::newRow("one element for two fields") << "101=Session_A_X\r\n102=Session_A_X\r\n" << "";
        QTest::newRow("a field of no control") << "101=Session_A\r\n109=Session_A_B\r\n" << "";
    }

    void nestedFieldMapsAreRefusedAtBuild()
    {
        QFETCH(QString, map);
        QFETCH(QString, expected);
        const QString fields = field("edit", "E1", 101) + field("edit", "E2", 102) + field("edit", "E3", 103);
        try {
            buildView(singlePage(fields), map);
            // Rows with an empty expectation must get here. For the others, getting here means
            // that the build accepted a bad map.
            QVERIFY2(expected.isEmpty(), "the build did not fail");
        } catch (const KelvoError &e) {
            QVERIFY2(!expected.isEmpty() && e.message().contains(expected), qPrintable(e.message()));
            // A refused build must leave no control in the panel, so the caller does not face half
            // a view.
            QVERIFY(viewControls(m_panel).isEmpty());
        }
    }

    void dateChangeMarksTheDocument()
    {
        buildView(singlePage(field("datetimepicker", "D", 101)), "101=Session_D\r\n");
        // Building the view sets the picker up without marking the document. Only a later change
        // does.
        QVERIFY(!m_host->modified);
        find<TDatePicker>("D")->setPickedDate(QDate(2020, 6, 15));
        QVERIFY(m_host->modified);
        // The mark is cleared first, so the next check is about the key press alone and not about
        // the date set before.
        m_host->resetMarks();
        QTest::keyClick(find<TDatePicker>("D"), Qt::Key_Up);   // every section can step up from here
        QVERIFY(m_host->modified);
    }

    void loadingChecksBoxesLikeAClick()
    {
        LoadView(copyExample(m_dir->path()), m_panel, m_host.get());
        writeGbXml(path("c.dda"), "<Session><DocInfo><file1>药品广告审查表</file1></DocInfo></Session>");
        TViewBinding::forPanel(m_panel)->loadFrom(path("dataprint.ini"), path("c.dda"));
        QVERIFY(find<QCheckBox>("CB_OWNER_UR1")->isChecked());
        QVERIFY(m_host->modified);
    }
};

KELVO_REGISTER_TEST(TestDataBinding)
#include "TestDataBinding.moc"
