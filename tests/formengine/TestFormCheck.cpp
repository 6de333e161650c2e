/*
 * Runs the whole-form check over a template written by init and over form data set directly by
 * tag, without building a view. filled returns data the check has no complaint about; the tests
 * change one or two of its values and compare the resulting problems by tag, severity, page and
 * message. Required fields, format rules and picture content give errors, while characters outside
 * GB2312 and notes supplied by a callback give information. The template and the sample picture
 * must be on disk before makeCheck and filled are used, which init sees to before every test
 * function and data row.
 */
#include "FormTestSupport.h"
#include "LoadView.h"
#include "TFormCheck.h"
#include "TFormData.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The whole-form check on a kind of its own: two pages, rules, required
// fields, a prefixed number, a memo and the picture.
class TestFormCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void emptyFormListsEveryRequiredField();
    void storedValuesMeetTheRules_data();
    void storedValuesMeetTheRules();
    void pictureIsCheckedByContent_data();
    void pictureIsCheckedByContent();
    void charactersOutsideGb2312AreInformation_data();
    void charactersOutsideGb2312AreInformation();
    void notesFromOutsideAreInformation();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Parses the template again on each call, so the rules come from the kind.xml that init last
    // wrote.
    TFormCheck makeCheck() const { return TFormCheck(ReadTemplateControls(path("kind.xml"))); }
    TFormData filled() const;

    // One folder serves all tests of this object. init rewrites kind.xml and ad.jpg, but other
    // files stay, so a picture name expected to be missing must not be written by another row.
    QTemporaryDir m_dir;
};

namespace {

// The extra attributes are substituted last, so a percent sign followed by a digit inside them is
// not taken for a placeholder.
QString field(const QString &type, const QString &name, int tag, int top, const QString &extra = QString())
{
    return QStringLiteral("<f type=\"%1\" name=\"%2\" tag=\"%3\" left=\"10\" top=\"%4\" width=\"200\" "
                          "height=\"20\" %5/>")
        .arg(type, name)
        .arg(tag)
        .arg(top)
        .arg(extra);
}

// The number goes into the element name and the page name, and sets the offset: page 2 starts at
// (2 - 1) * 900 = 900. The tag stays 1 for both pages.
QString page(int number, const QString &fields)
{
    return QStringLiteral("<p%1 type=\"page\" name=\"P%1\" tag=\"1\" left=\"0\" top=\"%2\" width=\"640\" "
                          "height=\"900\">%3</p%1>")
        .arg(number)
        .arg((number - 1) * 900)
        .arg(fields);
}

// Reduces problems to tag and label in the order reported, so one comparison covers which fields
// are listed, their order and their naming.
QList<QPair<int, QString>> fieldsOf(const QList<TFormProblem> &problems)
{
    QList<QPair<int, QString>> fields;
    for (const TFormProblem &p : problems)
        fields.append({p.tag, p.field});
    return fields;
}

} // namespace

void TestFormCheck::init()
{
    // Page 1 covers the combinations: prefix and required, required alone, rule and required, rule
    // alone (phone and mail), and a label with neither.
    const QString first = field("edit", "EdtNo", 101120, 10, "prefix=\"YP-\" required=\"1\" label=\"申请编号\"")
        + field("edit", "EdtName", 101001, 40, "required=\"1\" label=\"申请单位名称\"")
        + field("edit", "EdtZip", 101004, 70, "check=\"zipcode\" required=\"1\" label=\"邮政编码\"")
        + field("edit", "EdtPhone", 101005, 100, "check=\"phone\" label=\"电话\"")
        + field("edit", "EdtMail", 101007, 130, "check=\"email\" label=\"电子邮件\"")
        + field("label", "Lbl", 0, 160, "defaultvalue=\"说明\"");
    // The tops continue from page 1, so 910 lies 10 below the start of page 2. Here required is
    // written as true instead of 1, and the empty form test expects both spellings to count.
    const QString second = field("edit", "EdtCode", 101121, 910, "check=\"digit\" required=\"true\" label=\"广告编号\"")
        + field("memo", "MemContent", 101126, 940, "required=\"1\" label=\"广告内容\"")
        + field("selpic", "SelPic", 101128, 1000, "required=\"1\" label=\"广告图片\"")
        + field("checkbox", "CB", 101201, 1300, "defaultvalue=\"营业执照\"");
    writeGbXml(path("kind.xml"), QStringLiteral("<form><view>%1%2</view></form>").arg(page(1, first), page(2, second)));
    writeJpeg(path("ad.jpg"), 40, 30);
}

// Gives a value to the six required fields and leaves phone, mail and the check box unset. Since
// this passes without problems, whatever a test reports after changing a value comes from that
// change.
TFormData TestFormCheck::filled() const
{
    TFormData data;
    data.setValue(101120, QStringLiteral("YP-20270104-0001"));
    data.setValue(101001, QStringLiteral("示例公司"));
    data.setValue(101004, QStringLiteral("100032"));
    data.setValue(101121, QStringLiteral("200701000123"));
    data.setValue(101126, QStringLiteral("广告正文"));
    data.setValue(101128, path("ad.jpg"));
    return data;
}

// A form never visited: each required field once, in form order, named by its
// label and page; a prefix alone is no value; fields without a rule or need
// say nothing.
void TestFormCheck::emptyFormListsEveryRequiredField()
{
    const TFormCheck check = makeCheck();
    TFormData data;
    data.setValue(101120, QStringLiteral("YP-"));
    const QList<TFormProblem> problems = check.run(data);
    // Phone and mail have rules but are not required, so their empty values are absent here, as
    // are the label and the check box.
    const QList<QPair<int, QString>> expected = {{101120, "申请编号"}, {101001, "申请单位名称"},
                                                 {101004, "邮政编码"}, {101121, "广告编号"},
                                                 {101126, "广告内容"}, {101128, "广告图片"}};
    QCOMPARE(fieldsOf(problems), expected);
    QCOMPARE(TFormCheck::errorCount(problems), 6);
    QCOMPARE(problems.at(0).page, 1);
    // Index 3 is 101121, the first field of the second page.
    QCOMPARE(problems.at(3).page, 2);
    QCOMPARE(problems.at(1).what, QStringLiteral("此项必须填写。"));
    // The counterpart: the same check is silent once the required fields hold good values.
    QVERIFY(check.run(filled()).isEmpty());
}

void TestFormCheck::storedValuesMeetTheRules_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("what");
    // Six characters long, so the length is right and the letter alone is at fault.
    QTest::newRow("zip code with a letter") << 101004 << "1000A2" << "邮编包含非法字符，只能输入数字。请重新输入！";
    QTest::newRow("zip code too short") << 101004 << "10003" << "邮编的位数不对，请重新输入！";
    // Three Chinese characters take six bytes in GB2312, the length of a good code when counted in
    // bytes. The expected message is therefore the one about illegal characters.
    QTest::newRow("zip code of three Chinese characters") << 101004 << "一二三" << "邮编包含非法字符，只能输入数字。请重新输入！";
    QTest::newRow("phone with a dash") << 101005 << "010-1234567" << "号码包含非法字符，只能输入数字。请重新输入！";
    QTest::newRow("phone of seven digits") << 101005 << "1234567" << "号码的位数不对，请重新输入！";
    QTest::newRow("address without a dot") << 101007 << "a@b" << "电子邮件地址不合法";
    QTest::newRow("advertisement number of 11 digits") << 101121 << "20070100012" << "广告编号只能是12位的数字！";
}

// Rules run on what is stored, also for fields the user never entered.
void TestFormCheck::storedValuesMeetTheRules()
{
    QFETCH(int, tag);
    QFETCH(QString, value);
    QFETCH(QString, what);
    TFormData data = filled();
    data.setValue(tag, value);
    const QList<TFormProblem> problems = makeCheck().run(data);
    // A value that breaks a rule in two ways still gives one problem: the three Chinese characters
    // are neither digits nor six in number, yet one message is expected.
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.at(0).tag, tag);
    QCOMPARE(problems.at(0).severity, TFormProblem::Error);
    QCOMPARE(problems.at(0).what, what);
}

void TestFormCheck::pictureIsCheckedByContent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    // The same small image is encoded in memory as PNG and as JPEG. Each buffer lives in its own
    // block, so it is closed before its bytes go into a row.
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }
    QByteArray jpegBytes;
    {
        QBuffer buffer(&jpegBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "JPEG");
    }
    // Empty content marks the row for which no file is written.
    QTest::newRow("missing") << "gone.jpg" << QByteArray() << "文件不存在";
    // The bytes decide, not the extension: a valid PNG must be refused although its name ends in
    // .jpg.
    QTest::newRow("a PNG named .jpg") << "png.jpg" << pngBytes << "不是 JPEG 图片";
    // Half of the bytes keep the JPEG's start but lose its end, so recognising the beginning of
    // the file is not enough.
    QTest::newRow("a JPEG cut short") << "cut.jpg" << jpegBytes.left(jpegBytes.size() / 2) << "图片文件不完整";
}

void TestFormCheck::pictureIsCheckedByContent()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const QString picture = m_dir.filePath(file);
    if (!content.isEmpty())
        writeFile(picture, content);
    TFormData data = filled();
    data.setValue(101128, picture);
    const QList<TFormProblem> problems = makeCheck().run(data);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.at(0).tag, 101128);
    QVERIFY2(problems.at(0).what.contains(why), qPrintable(problems.at(0).what));
    // The message must also name the file, so the user can tell which picture is meant.
    QVERIFY(problems.at(0).what.contains(picture));
}

void TestFormCheck::charactersOutsideGb2312AreInformation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outside");
    QTest::newRow("GB2312 and ASCII") << "中文 ABC 123，。" << "";
    // The character occurs twice in the text but is expected once in the result; the other two
    // characters are in GB2312.
    QTest::newRow("a character of code page 936 only") << "朱镕基镕" << "镕";
    // The emoji takes two UTF-16 units, so it has to come back as a whole pair and not as two
    // separate halves.
    QTest::newRow("a character no code page holds") << QString::fromUtf8("好😀") << QString::fromUtf8("😀");
}

// Such characters are stored, but the authority's systems may not read them:
// information, never an error.
void TestFormCheck::charactersOutsideGb2312AreInformation()
{
    QFETCH(QString, text);
    QFETCH(QString, outside);
    QCOMPARE(TFormCheck::outsideGb2312(text), outside);
    TFormData data = filled();
    data.setValue(101126, text);
    const QList<TFormProblem> problems = makeCheck().run(data);
    QCOMPARE(TFormCheck::errorCount(problems), 0);
    // All outside characters of a field share one problem, and a text without them gives none.
    QCOMPARE(problems.size(), outside.isEmpty() ? 0 : 1);
    if (!outside.isEmpty()) {
        QCOMPARE(problems.at(0).severity, TFormProblem::Information);
        QVERIFY(problems.at(0).what.contains(outside));
    }
}

// The print's notes come after the errors.
void TestFormCheck::notesFromOutsideAreInformation()
{
    TFormCheck check = makeCheck();
    // The callback receives the form data and returns notes keyed by tag. The limit of 10 lies
    // between the four characters that filled stores and the 50 set below, so the note appears
    // because of the long text.
    check.setNotes([](const TFormData &data) {
        QHash<int, QString> notes;
        if (data.value(101126).size() > 10)
            notes.insert(101126, QStringLiteral("续印在附页 1 上"));
        return notes;
    });
    TFormData data = filled();
    data.setValue(101126, QString(50, QChar(0x5b57)));
    // Clearing a required value adds one error, which gives the note something to be ordered
    // against.
    data.setValue(101004, QString());
    const QList<TFormProblem> problems = check.run(data);
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems.at(0).tag, 101004);
    QCOMPARE(problems.at(1).tag, 101126);
    QCOMPARE(problems.at(1).severity, TFormProblem::Information);
    QCOMPARE(problems.at(1).what, QStringLiteral("续印在附页 1 上"));
}

KELVO_REGISTER_TEST(TestFormCheck)

#include "TestFormCheck.moc"
