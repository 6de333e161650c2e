/*
 * Takes a small drug project through the report engine: opening it, choosing in the set-up window,
 * previewing, printing and rendering. ReportLayout::prepare turns a project and its parameters
 * into pages, and TRvSystem sends these to a window, a printer, a PDF or a painter. Where
 * execute() runs the whole course, DialogScript calls the test's handler for each window and uses
 * the number it returns as the window's result. PDF output is read back from the file, and the two
 * tests that accept a print dialog are skipped if a printer is installed.
 */
#include "ElementPath.h"
#include "KelvoError.h"
#include "PrintTestSupport.h"
#include "RecordingDevice.h"
#include "TFrmOutputSetup.h"
#include "TFrmPreview.h"
#include "TMyPrint.h"
#include "TPrinterChoice.h"
#include "TRvProject.h"
#include "TRvSystem.h"
#include "TestRegistry.h"
#include "XmlDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QObject>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace PrintTest;

// The report engine: project object, set-up window, preview, status texts,
// printing and rendering to PDF.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void projectOpen_data();
    void projectOpen();
    void projectParameters();
    void setupWindow();
    void previewWindow();
    void previewShowsSheets();
    void printerDestinationWithoutPrinter_data();
    void printerDestinationWithoutPrinter();
    void pdfPrinterNamesTheDataFile();
    void printingStatusAndFileGuard();
    void renderToPdf();
    void fittedOnPaper();

private:
    QTemporaryDir m_tmp;
};

namespace {

// The drug name is also what the PDF and fitting tests search for in the output, so a change here
// must be made there too.
ReportParameters sampleParameters()
{
    return {{QStringLiteral("AdvName"), QStringLiteral("复方感冒灵颗粒")},
            {QStringLiteral("CheckDigit"), QStringLiteral("2024年5月6日 10:11:12 [012345]")}};
}

ReportProject drugProject()
{
    return ReportProject::load(fixture(QStringLiteral("drug/rave.rav")));
}

// Counts page objects by their type entry. The lookahead leaves out /Pages, the node that groups
// them, and longer names. This works on the raw bytes as long as the page objects are stored
// uncompressed. Latin-1 maps every byte to one character, so binary data in the file does no harm.
int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

void TestReportEngine::initTestCase()
{
    QVERIFY(m_tmp.isValid());
}

void TestReportEngine::projectOpen_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("inMessage");
    const QString missing = m_tmp.filePath(QStringLiteral("nowhere/rave.rav"));
    QTest::newRow("no project file set") << QString() << QStringLiteral("没有指定报表项目文件");
    QTest::newRow("missing file is named") << missing << QDir::toNativeSeparators(missing);
    // An empty text is contained in any message, so this row checks just that the error has a
    // message at all.
    QTest::newRow("malformed file") << fixture(QStringLiteral("malformed.rav")) << QString();
}

void TestReportEngine::projectOpen()
{
    QFETCH(QString, path);
    QFETCH(QString, inMessage);
    TRvProject project;
    project.setProjectFile(path);
    try {
        project.Open();
        QFAIL("the project opened");
    } catch (const KelvoError &e) {
        QVERIFY2(!e.message().isEmpty() && e.message().contains(inMessage), qPrintable(e.message()));
    }
    // A failed Open() must leave the project closed.
    QVERIFY(!project.isOpen());
}

void TestReportEngine::projectParameters()
{
    TRvSystem system;
    TRvProject project;
    project.setEngine(&system);
    project.setProjectFile(fixture(QStringLiteral("drug/rave.rav")));
    project.Open();
    QVERIFY(project.isOpen());
    QCOMPARE(project.project()->pageCount(), 2);
    // Names differing in case share one parameter and the later value wins: after both calls there
    // is one entry, holding √. TParamList, in contrast, can hold both lines.
    project.SetParam(QStringLiteral("shi"), QStringLiteral("a"));
    project.SetParam(QStringLiteral("SHI"), QStringLiteral("√"));
    QCOMPARE(project.parameters().size(), 1);
    QCOMPARE(project.GetParam(QStringLiteral("Shi")), QStringLiteral("√"));
    // Closing also drops the parameters, so values from one report cannot show up in the next.
    project.Close();
    QVERIFY(!project.isOpen());
    QVERIFY(project.parameters().isEmpty());
}

// Opens the set-up window, looks at its choices, opens the printer window from it and cancels
// both.
void TestReportEngine::setupWindow()
{
    TMyPrint print(nullptr);
    const ReportProject project = drugProject();
    DialogScript recorder;
    // The values about the set-up window start as the opposite of what is expected, so a handler
    // that never met the window would fail the test.
    bool previewChecked = false, printerOffered = false, fileOffered = true, printToFile = true;
    bool choicesEnabled = false;
    QString setupButton;
    recorder.handleModals([&](QDialog *dialog) {
        if (auto *setup = qobject_cast<TFrmOutputSetup *>(dialog)) {
            previewChecked = setup->RBPreview && setup->RBPreview->isChecked();
            printerOffered = setup->RBPrinter != nullptr;
            fileOffered = setup->RBFile != nullptr;
            choicesEnabled = setup->SpnCopies->isEnabled() && setup->ChkCollate->isEnabled()
                             && setup->CobDuplex->isEnabled() && setup->BtnPrinterSetup->isEnabled();
            setupButton = setup->BtnPrinterSetup->text();
            // The click opens the printer window while this handler is still running. DialogScript
            // then calls the handler again for that window, which is why it has a second branch.
            setup->BtnPrinterSetup->click();
        } else if (auto *printDialog = qobject_cast<QPrintDialog *>(dialog)) {
            printToFile = printDialog->testOption(QAbstractPrintDialog::PrintToFile);
        }
        return 0;
    });
    // The spy has to be there before execute(), which returns only when the windows are done.
    QSignalSpy status(&print.reportSystem(), &TRvSystem::statusChanged);
    print.reportSystem().execute(project, sampleParameters());

    QCOMPARE(recorder.summary(), QStringList({"modal|输出设置|OutputSetup", "modal|打印机设置|PrinterSetup"}));
    QVERIFY(previewChecked);
    QVERIFY(printerOffered);
    QVERIFY(!fileOffered);
    QVERIFY(choicesEnabled);
    QCOMPARE(setupButton, QStringLiteral("打印机设置..."));
    QVERIFY(printToFile);   // the PDF printer is one of the printers
    QCOMPARE(status.count(), 0);   // cancelled: nothing made
}

// Accepts the set-up window as it stands, looks at the preview, and starts a print from it that is
// then cancelled.
void TestReportEngine::previewWindow()
{
    TMyPrint print(nullptr);
    const ReportProject project = drugProject();
    DialogScript recorder;
    bool maximized = false, printAllowed = false, modal = false;
    int pages = 0;
    recorder.handleModals([&](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("OutputSetup"))
            return int(TFrmOutputSetup::SetupAccepted);   // preview is preselected
        if (auto *preview = qobject_cast<TFrmPreview *>(dialog)) {
            maximized = preview->windowState().testFlag(Qt::WindowMaximized);
            printAllowed = preview->ActPrint->isVisible();
            modal = preview->isModal();
            // The handler takes the place of the user, so it shows the window itself before it
            // reads the page count.
            preview->show();
            pages = preview->PreviewWidget->pageCount();
            // This opens the print window from inside the handler. It matches neither branch
            // above, so the handler returns 0 and the print is cancelled.
            preview->ActPrint->trigger();
            preview->hide();
            return 1;
        }
        return 0;
    });
    QSignalSpy status(&print.reportSystem(), &TRvSystem::statusChanged);
    // The status window of the first page is up when the second page is made.
    QStringList statusWindows;
    // At the first status change no status window is visible yet; at the second, the one made for
    // the first page is. Two pages therefore give one title in the list.
    connect(&print.reportSystem(), &TRvSystem::statusChanged, this, [&statusWindows] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("Status") && w->isVisible())
                statusWindows << w->windowTitle();
        }
    });
    print.reportSystem().execute(project, sampleParameters());

    QCOMPARE(recorder.summary(),
             QStringList({"modal|输出设置|OutputSetup", "modal|预览|Preview", "modal|打印|PrinterSetup"}));
    QCOMPARE(statusWindows, QStringList{QStringLiteral("状态")});
    // execute() is called directly, with no data file loaded, so the document has this general
    // name and not a form's title.
    QCOMPARE(print.reportSystem().printer().docName(), QStringLiteral("报表打印机"));
    QVERIFY(maximized);
    QVERIFY(modal);
    QVERIFY(printAllowed);
    QCOMPARE(pages, 2);
    QStringList texts;
    for (const QList<QVariant> &args : status)
        texts << args.at(0).toString();
    // Pages are counted from 1. The cancelled print adds no texts of its own.
    QCOMPARE(texts, QStringList({"正在创建 1", "正在创建 2"}));
}

// The preview shows the continuation sheets after the form's pages, and
// its page count includes them.
void TestReportEngine::previewShowsSheets()
{
    TMyPrint print(nullptr);
    const ReportProject project = drugProject();
    ReportParameters parameters = sampleParameters();
    // 5000 characters are far more than the field holds, which forces continuation sheets.
    parameters.insert(QStringLiteral("AdvName"), QString(5000, QChar(0x836F)));
    // The expected count comes from laying out the same input directly. The check after it makes
    // sure that sheets were really added; without them the comparison would prove nothing.
    const int expected = ReportLayout::prepare(project, parameters).pageCount();
    QVERIFY(expected > project.pageCount());
    DialogScript recorder;
    int pages = 0;
    recorder.handleModals([&](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("OutputSetup"))
            return int(TFrmOutputSetup::SetupPreview);
        if (auto *preview = qobject_cast<TFrmPreview *>(dialog)) {
            preview->show();
            pages = preview->PreviewWidget->pageCount();
            preview->hide();
        }
        return 0;
    });
    print.reportSystem().execute(project, parameters);
    QCOMPARE(pages, expected);
}

// Without a printer installed, choosing the printer asks for one: the PDF
// printer is there, and prints every page into the file named in the dialog.
void TestReportEngine::printerDestinationWithoutPrinter_data()
{
    QTest::addColumn<QString>("fileName");   // empty: the dialog is cancelled
    QTest::newRow("cancelled") << QString();
    QTest::newRow("PDF printer") << QStringLiteral("打印件.pdf");
}

void TestReportEngine::printerDestinationWithoutPrinter()
{
    QFETCH(QString, fileName);
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here; this test would print on it");
    TMyPrint print(nullptr);
    const ReportProject project = drugProject();
    // An empty path stands for the cancelled row from here on: the handler rejects the dialog, and
    // the checks on the file are left out.
    const QString out = fileName.isEmpty() ? QString() : m_tmp.filePath(fileName);
    DialogScript recorder;
    bool pdfOffered = false;
    recorder.handleModals([&](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("OutputSetup"))
            return int(TFrmOutputSetup::SetupPrinter);
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        if (!printDialog)
            return 0;
        pdfOffered = printDialog->testOption(QAbstractPrintDialog::PrintToFile);
        if (out.isEmpty())
            return int(QDialog::Rejected);
        // The file must be set before the handler returns, since the engine prints on this printer
        // as soon as the dialog counts as accepted.
        printDialog->printer()->setOutputFileName(out);   // what the dialog's file field gives
        return int(QDialog::Accepted);
    });
    print.reportSystem().execute(project, sampleParameters());
    QStringList expected{"modal|输出设置|OutputSetup", "modal|打印|PrinterSetup"};
    // Once written, the user is told where.
    if (!out.isEmpty())
        expected << QStringLiteral("message|Velmarin|报表已写入 PDF 文件：\r\n") + QDir::toNativeSeparators(out);
    // The cancelled row must end after the print window, with no message about a file.
    QCOMPARE(recorder.summary(), expected);
    QVERIFY(pdfOffered);
    if (out.isEmpty())
        return;
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(pdfPageCount(file.readAll()), 2);
    // The engine's own printer has taken over the file chosen in the dialog, so its caption names
    // that file.
    QCOMPARE(TPrinterChoice::caption(print.reportSystem().printer()), QStringLiteral("PDF 文件：") + QDir::toNativeSeparators(out));
}

// The PDF printer offers the data file's name in its folder, and the PDF is
// titled with the form and its application number.
void TestReportEngine::pdfPrinterNamesTheDataFile()
{
#ifdef Q_OS_WIN
    QSKIP("Qt's print dialog on Windows is the system's, which takes no PDF printer and offers no file");
#endif
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here; this test would print on it");
    // A folder name outside ASCII shows that the path gets through to the dialog and the PDF
    // unharmed.
    const QString folder = m_tmp.filePath(QStringLiteral("申请"));
    QVERIFY(QDir().mkpath(folder));
    XmlDocument data = XmlDocument::load(QStringLiteral(KELVO_FORMS_OUT "/data/sample-drug.dda"));
    // With no picture named, no question about an unreadable one can come before the set-up
    // window, and the list of windows checked below stays the same on any machine.
    ElementPath::SetNodeText(data.root(), ElementPath::SplitPath(QStringLiteral("Session_AdvInfo_AdvPic")), QString());
    data.save(QDir(folder).filePath(QStringLiteral("sample-drug.dda")));
    const QString suggested = QDir(folder).filePath(QStringLiteral("sample-drug.pdf"));

    TMyPrint print(nullptr);
    print.SetProject(QStringLiteral("dda"), QStringLiteral(KELVO_FORMS_OUT "/config/dda/rave.rav"));
    DialogScript recorder;
    QString offered;
    recorder.handleModals([&](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("OutputSetup"))
            return int(TFrmOutputSetup::SetupPrinter);
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        if (!printDialog)
            return 0;
        // This is the file field inside Qt's own print dialog, found by its object name. If it is
        // not found, offered stays empty and the comparison with the suggested path fails.
        if (auto *file = printDialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            offered = file->text();
        printDialog->show();
        // The dialog's own accept() carries its fields over to the printer. Returning Accepted
        // alone would not do that, which is why the test before this one sets the file by hand.
        printDialog->accept();   // takes the file as offered
        return int(QDialog::Accepted);
    });
    print.LoadData(QDir(folder).filePath(QStringLiteral("sample-drug.dda")));
    QCOMPARE(offered, suggested);
    QCOMPARE(recorder.summary(), QStringList({"modal|输出设置|OutputSetup", "modal|打印|PrinterSetup",
                                              QStringLiteral("message|Velmarin|报表已写入 PDF 文件：\r\n")
                                                  + QDir::toNativeSeparators(suggested)}));
    // The name is made of the form's title and the application number in the sample data, and the
    // same text must reach the PDF's title.
    QCOMPARE(print.reportSystem().printer().docName(), QStringLiteral("药品广告审查申请表 20241220-0001"));
    const QString fields = QString::fromUtf8(popplerOutput(QStringLiteral("pdfinfo"), {}, suggested));
    // pdfinfo writes one field to a line, so ^ and $ have to match at line ends and not just at
    // the ends of the whole output.
    QVERIFY2(fields.contains(QRegularExpression(QStringLiteral("^Title: +药品广告审查申请表 20241220-0001$"),
                                                QRegularExpression::MultilineOption)),
             qPrintable(fields));
}

// Calls printPages directly, without set-up or print window, first on a PDF printer with a file
// and then on one without.
void TestReportEngine::printingStatusAndFileGuard()
{
    const ReportProject project = drugProject();
    const QString out = m_tmp.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);

    // An engine that allows files prints to one, with a status per page.
    TRvSystem system;
    system.options().showStatus = true;
    // %p is replaced by the page number, counted from 1, so the first page gives "正在打印 1".
    system.options().statusPrinting = QStringLiteral("正在打印 %p");
    QSignalSpy status(&system, &TRvSystem::statusChanged);
    // No window is expected before printing, but the message about the finished PDF is, and the
    // recorder catches it.
    DialogScript recorder;
    system.printPages(printer, ReportLayout::prepare(project, sampleParameters()));
    QStringList texts;
    for (const QList<QVariant> &args : status)
        texts << args.at(0).toString();
    QCOMPARE(texts, QStringList({"正在打印 1", "正在打印 2"}));
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("报表已写入 PDF 文件：\r\n") + QDir::toNativeSeparators(out)});
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(pdfPageCount(file.readAll()), 2);

    // A printer that is neither one of the system's nor the PDF printer with
    // its file is refused.
    TMyPrint print(nullptr);
    // The output format is PDF but no file is set, so there is nowhere to print to. The caption
    // then reads as if no printer were installed, and printPages throws.
    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    QVERIFY(!TPrinterChoice::canPrintOn(nowhere));
    QCOMPARE(TPrinterChoice::caption(nowhere), QStringLiteral("（没有安装打印机）"));
    QVERIFY_THROWS_EXCEPTION(KelvoError, print.reportSystem().printPages(nowhere, ReportLayout::prepare(project, sampleParameters())));
}

// Renders straight to a file, with no window or printer involved, and checks the PDF's structure
// as well as its text. A4 is about 595.3 by 841.9 points, so the height may be written as 841 or
// 842.
void TestReportEngine::renderToPdf()
{
    TMyPrint print(nullptr);
    const ReportProject project = drugProject();
    const QString out = m_tmp.filePath(QStringLiteral("report.pdf"));
    print.reportSystem().renderToPdf(ReportLayout::prepare(project, sampleParameters()), out);

    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(pdfPageCount(pdf), 2);
    // An embedded font shows that characters were drawn as text; outlines drawn as shapes would
    // need none. The ToUnicode table checked next is what lets a reader turn the glyphs back into
    // characters.
    QVERIFY2(pdf.contains("/FontFile2") || pdf.contains("/FontFile"), "no embedded font: text was not drawn as text");
    QVERIFY(pdf.contains("/ToUnicode"));
    // A4 portrait in points.
    QVERIFY(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 595(\\.\\d*)? 84[12](\\.\\d*)?\\]")).match(QString::fromLatin1(pdf)).hasMatch());

    QVERIFY(pdfText(out).contains(QStringLiteral("复方感冒灵颗粒")));
}

// Paints one page on a surface of other proportions and checks where a known text lands, which
// shows both the scale and the centring.
void TestReportEngine::fittedOnPaper()
{
    const ReportProject project = drugProject();
    // Twice as high as it is wide, so the width limits the scale and the spare room is above and
    // below the page.
    RecordingDevice device(QSize(1000, 2000));
    QPainter painter(&device);
    TRvSystem::paintFitted(painter, QRectF(0, 0, 1000, 2000), ReportLayout::prepare(project, sampleParameters()), 0);
    painter.end();

    const QList<RecordingDevice::TextRun> &texts = device.recording.texts;
    // Looks for the name drawn as one run. If it was split or is absent, the failure lists all the
    // text that was recorded.
    const auto run = std::find_if(texts.begin(), texts.end(), [](const RecordingDevice::TextRun &t) {
        return t.text == QStringLiteral("复方感冒灵颗粒");
    });
    QVERIFY2(run != texts.end(), qPrintable(device.recording.allText()));
    // 640 x 903 fitted to 1000 x 2000: scale 1.5625, centred vertically.
    const qreal scale = 1000.0 / 640;
    // The scaled page is 903 x 1.5625, about 1410.9 high. That leaves about 589.1 of 2000, so the
    // page starts near 294.5.
    const qreal top = (2000 - 903 * scale) / 2;
    const QPointF at = run->position;
    // In page units the text must start between 30 and 100 from the left, which is 46.9 to 156.25
    // on this surface.
    QVERIFY2(at.x() >= 30 * scale && at.x() < 100 * scale, qPrintable(QString::number(at.x())));
    // The page range 70 to 94 becomes about 403.9 to 441.4 once the top margin is added. A page
    // placed at the top edge would miss it.
    QVERIFY2(at.y() >= top + 70 * scale && at.y() <= top + 94 * scale, qPrintable(QString::number(at.y())));
}

KELVO_REGISTER_TEST(TestReportEngine)
#include "TestReportEngine.moc"
