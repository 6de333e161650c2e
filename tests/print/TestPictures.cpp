/*
 * Makes picture files that are whole, damaged, in another format or absent, then checks the text
 * TPictureCheck::problem gives for them and the windows a user meets when TMyPrint::LoadData
 * prints a form naming them. A data row holds a short word, pictureBytes turns it into file
 * contents, and the files go into one temporary folder under names made from the row's tag. In the
 * second test DialogScript answers the questions and stands in for the user in the set-up window,
 * where the report's picture parameter is read.
 */
#include "ElementPath.h"
#include "PrintTestSupport.h"
#include "TMyPrint.h"
#include "TPictureCheck.h"
#include "TRvProject.h"
#include "TestRegistry.h"
#include "XmlDocument.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

using namespace PrintTest;

// Pictures that cannot be read whole are named before the set-up window,
// and the user prints without them or stops.
class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void problem_data();
    void problem();
    void askedBeforeTheSetupWindow_data();
    void askedBeforeTheSetupWindow();

private:
    QTemporaryDir m_tmp;
};

namespace {

// The contents are a real, complete PNG, so a row that stores them as .jpg fails on the format and
// not on damage.
QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// How each case's file is made: "" none at all.
QByteArray pictureBytes(const QString &how)
{
    const QByteArray whole = jpegBytes(320, 240);
    if (how == QLatin1String("jpeg"))
        return whole;
    // FF DA is the JPEG start-of-scan marker. It stands after the end of the image here, so a
    // search for markers that ran on past the end would take the trailer for another scan.
    if (how == QLatin1String("jpeg with a trailer"))
        return whole + QByteArrayLiteral("camera maker's trailer \xFF\xDA after the image");
    // Keeps the first two thirds, so 9000 bytes would become 6000: the header is there but the
    // picture data breaks off.
    if (how == QLatin1String("truncated"))
        return whole.left(whole.size() * 2 / 3);
    // A JPEG ends with the two-byte marker FF D9. Cutting just these two bytes leaves the picture
    // data complete but its end unmarked.
    if (how == QLatin1String("end marker only cut"))
        return whole.left(whole.size() - 2);
    if (how == QLatin1String("png"))
        return pngBytes();
    if (how == QLatin1String("text"))
        return QByteArray("not a picture at all\n");
    if (how == QLatin1String("empty"))
        return QByteArray();
    // Other words give empty contents too. The empty word of the missing case does not get here,
    // because both tests then write no file.
    return QByteArray();
}

} // namespace

void TestPictures::initTestCase()
{
    QVERIFY(m_tmp.isValid());
}

void TestPictures::problem_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("problem");   // part of it; empty: none
    QTest::newRow("a whole JPEG") << QStringLiteral("jpeg") << QString();
    QTest::newRow("a JPEG with data after its end") << QStringLiteral("jpeg with a trailer") << QString();
    QTest::newRow("missing") << QString() << QStringLiteral("文件不存在");
    QTest::newRow("cut in its scan") << QStringLiteral("truncated") << QStringLiteral("不完整");
    QTest::newRow("cut before its end marker") << QStringLiteral("end marker only cut") << QStringLiteral("不完整");
    QTest::newRow("a PNG named .jpg") << QStringLiteral("png") << QStringLiteral("不是 JPEG");
    QTest::newRow("text named .jpg") << QStringLiteral("text") << QStringLiteral("不是 JPEG");
    QTest::newRow("an empty file") << QStringLiteral("empty") << QStringLiteral("不是 JPEG");
}

void TestPictures::problem()
{
    QFETCH(QString, how);
    QFETCH(QString, problem);
    // The tag makes the name unique, so the missing case cannot find a file left by another row:
    // "cut in its scan" becomes cut_in_its_scan.jpg.
    const QString path = m_tmp.filePath(QStringLiteral("%1.jpg").arg(QString(QTest::currentDataTag()).replace(' ', '_')));
    if (!how.isEmpty())
        writeFile(path, pictureBytes(how));
    const QString found = TPictureCheck::problem(path);
    // contains() is true for an empty string, so a row that expects no problem needs its own
    // check.
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void TestPictures::askedBeforeTheSetupWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QStringList>("shown");   // "kind|title|part of the text or the window"
    QTest::addColumn<QString>("pictureParam"); // what the report then prints
    const QString setup = QStringLiteral("modal|输出设置|OutputSetup");
    QTest::newRow("a whole picture asks nothing") << QStringLiteral("jpeg") << true << QStringList{setup}
                                                  << QStringLiteral("ad.jpg");
    QTest::newRow("a truncated picture printed without it")
        << QStringLiteral("truncated") << true
        << QStringList{QStringLiteral("question|Velmarin|广告样稿的图片无法读取"), setup} << QString();
    QTest::newRow("a missing picture stops the print")
        << QString() << false << QStringList{QStringLiteral("question|Velmarin|文件不存在")} << QString();
    QTest::newRow("a PNG stops the print")
        << QStringLiteral("png") << false << QStringList{QStringLiteral("question|Velmarin|不是 JPEG")} << QString();
}

void TestPictures::askedBeforeTheSetupWindow()
{
    QFETCH(QString, how);
    QFETCH(bool, answerYes);
    QFETCH(QStringList, shown);
    QFETCH(QString, pictureParam);
    // The shipped drug form with its sample, the picture replaced.
    const QString dir = m_tmp.filePath(QString(QTest::currentDataTag()).replace(' ', '_'));
    QDir().mkpath(dir);
    const QString picture = QDir(dir).filePath(QStringLiteral("ad.jpg"));
    if (!how.isEmpty())
        writeFile(picture, pictureBytes(how));
    // The sample is changed in memory and saved under the temporary folder, which leaves the
    // shipped file as it was for other tests.
    XmlDocument data = XmlDocument::load(QStringLiteral(KELVO_FORMS_OUT "/data/sample-drug.dda"));
    ElementPath::SetNodeText(data.root(), ElementPath::SplitPath(QStringLiteral("Session_AdvInfo_AdvPic")), picture);
    const QString file = QDir(dir).filePath(QStringLiteral("a.dda"));
    data.save(file);

    TMyPrint print(nullptr);
    print.SetProject(QStringLiteral("dda"), QStringLiteral(KELVO_FORMS_OUT "/config/dda/rave.rav"));
    DialogScript recorder;
    recorder.answerAll(answerYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    // This start value differs from the empty string, which is a real result: the report printed
    // without its picture.
    QString printedPicture = QStringLiteral("(not asked)");
    // The parameter has to be read while the set-up window is up. Returning 0 cancels that window,
    // so nothing is printed.
    recorder.handleModals([&](QDialog *) {
        printedPicture = print.reportProject().GetParam(QStringLiteral("AdvPic"));
        return 0;
    });
    print.LoadData(file);

    QStringList seen = recorder.summary();
    // The sizes must match before the loop, which uses one index for both lists.
    QCOMPARE(seen.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        const QStringList want = shown.at(i).split(QLatin1Char('|'));
        QVERIFY2(seen.at(i).startsWith(want.at(0) + QLatin1Char('|') + want.at(1) + QLatin1Char('|'))
                     && seen.at(i).contains(want.at(2)),
                 qPrintable(seen.join(QStringLiteral(" ;; "))));
    }
    if (!how.isEmpty() && how != QLatin1String("jpeg"))
        QVERIFY(recorder.requests().first().text.contains(QDir::toNativeSeparators(picture)));
    // The file name alone is compared, as the folder is temporary. An empty parameter gives an
    // empty name, which equals the row's null string.
    if (answerYes)
        QCOMPARE(QFileInfo(printedPicture).fileName(), pictureParam);
    else
        QCOMPARE(printedPicture, QStringLiteral("(not asked)"));
}

KELVO_REGISTER_TEST(TestPictures)
#include "TestPictures.moc"
