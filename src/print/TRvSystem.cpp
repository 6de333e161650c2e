#include "TRvSystem.h"
#include "AtomicFile.h"
#include "Dialogs.h"
#include "KelvoError.h"
#include "TFrmOutputSetup.h"
#include "TFrmPreview.h"
#include "TFrmStatus.h"
#include "TPrinterChoice.h"
#include "PlatformFiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cstdio>

namespace {

// Benchmarks time the way to the set-up window; with this set the engine
// announces the window on standard output and goes on as if it was cancelled.
bool stopAtSetup()
{
    // Being set is enough; the variable's value is not read.
    return qEnvironmentVariableIsSet("KELVO_PRINT_STOP_AT_SETUP");
}

} // namespace

TRvSystem::TRvSystem(QObject *parent) : QObject(parent) {}

TRvSystem::~TRvSystem() = default;

QString TRvSystem::statusText(const QString &format, int page)
{
    return QString(format).replace(QLatin1String("%p"), QString::number(page));
}

QPrinter &TRvSystem::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Full-page mode first, so that zero margins are not raised to the printer's.
        m_printer->setFullPage(true);
        preparePaper(*m_printer);
    }
    m_printer->setDocName(m_options.docName);
    return *m_printer;
}

void TRvSystem::preparePaper(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void TRvSystem::execute(const ReportProject &project, const ReportParameters &parameters)
{
    bool cancelled = false;
    const Destination destination = askDestination(&cancelled);
    if (cancelled)
        return;
    // Fitting and continuation sheets are worked out once, for every page.
    const ReportLayout layout = ReportLayout::prepare(project, parameters);
    switch (destination) {
    case Destination::Preview:
        runPreview(layout);
        break;
    case Destination::Printer:
        // With no printer installed the PDF printer is still there to choose.
        if (!TPrinterChoice::canPrintOn(printer())
            && !TPrinterChoice::runDialog(printer(), m_owner, QStringLiteral("打印"), layout.pageCount(),
                                          m_options.pdfSuggestion))
            return;
        printPages(printer(), layout);
        break;
    case Destination::File:
        runFile(layout);
        break;
    }
}

TRvSystem::Destination TRvSystem::askDestination(bool *cancelled)
{
    *cancelled = false;
    if (!m_options.showSetup)
        return m_options.defaultDestination;
    TFrmOutputSetup setup(m_options, printer(), m_owner);
    if (stopAtSetup()) {
        std::fputs("OutputSetup\n", stdout);
        std::fflush(stdout);
        *cancelled = true;
        return m_options.defaultDestination;
    }
    const int result = Dialogs::exec(&setup);
    if (result != TFrmOutputSetup::SetupCancelled)
        m_options.zoom = setup.options().zoom;
    auto offered = [&](Destination d) {
        if (!m_options.allowed.testFlag(d))
            *cancelled = true;
        return d;
    };
    switch (result) {
    case TFrmOutputSetup::SetupAccepted:
        return setup.chosenDestination();
    case TFrmOutputSetup::SetupPrinter:
        return offered(Destination::Printer);
    case TFrmOutputSetup::SetupPreview:
        return offered(Destination::Preview);
    case TFrmOutputSetup::SetupFile:
        return offered(Destination::File);
    default:
        *cancelled = true;
        return m_options.defaultDestination;
    }
}

void TRvSystem::runPreview(const ReportLayout &layout)
{
    // The dialog refers to this system and its printer, and both outlive it, as exec returns
    // before the dialog leaves scope.
    TFrmPreview preview(*this, printer(), layout, m_owner);
    Dialogs::exec(&preview);
    closeStatus();
}

void TRvSystem::runFile(const ReportLayout &layout)
{
    const QString path = Dialogs::saveFile(m_owner, m_options.titleSetup, QString(),
                                           QStringLiteral("PDF 文件 (*.pdf)|*.pdf|"), QString(),
                                           QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    renderToPdf(layout, path);
}

void TRvSystem::printPages(QPrinter &target, const ReportLayout &layout)
{
    if (!TPrinterChoice::canPrintOn(target))
        throw KelvoError(QStringLiteral("没有可用的打印机：请先安装打印机，或在打印机设置中选择 PDF 打印机并指定文件。"));
    target.setDocName(m_options.docName);
    target.setFullPage(true);
    int from = 1;
    int to = 0;
    if (target.printRange() == QPrinter::PageRange && target.fromPage() > 0) {
        from = target.fromPage();
        to = target.toPage();
    }
    QPainter painter;
    if (!painter.begin(&target))
        throw KelvoError(QStringLiteral("打印机“%1”无法开始打印。").arg(target.printerName()));
    try {
        paintPages(target, painter, layout, m_options.statusPrinting, from, to);
    } catch (...) {
        target.abort();
        closeStatus();
        throw;
    }
    painter.end();
    closeStatus();
    if (target.outputFormat() == QPrinter::PdfFormat)
        Dialogs::message(QStringLiteral("报表已写入 PDF 文件：\r\n%1")
                             .arg(PlatformFiles::displayPath(QFileInfo(target.outputFileName()).absoluteFilePath())));
}

void TRvSystem::renderToPdf(const ReportLayout &layout, const QString &path)
{
    const QString shown = PlatformFiles::displayPath(QFileInfo(path).absoluteFilePath());
    // Written beside the target and renamed over it: a failed run leaves no
    // half-written file, and an existing one stays whole.
    AtomicFile file(path);
    if (!file.open())
        throw KelvoError(QStringLiteral("无法写入文件“%1”：%2").arg(shown, file.errorString()));
    {
        QPdfWriter writer(file.device());
        preparePaper(writer);
        writer.setResolution(300);
        writer.setTitle(m_options.docName);
        writer.setCreator(QStringLiteral("KelvoPrt"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw KelvoError(QStringLiteral("无法写入文件“%1”。").arg(shown));
        paintPages(writer, painter, layout, QString());
        if (!painter.end())
            throw KelvoError(QStringLiteral("无法写入文件“%1”。").arg(shown));
    }
    if (!file.commit())
        throw KelvoError(QStringLiteral("无法写入文件“%1”：%2").arg(shown, file.errorString()));
}

void TRvSystem::paintPages(QPagedPaintDevice &device, QPainter &painter, const ReportLayout &layout,
                           const QString &statusFormat, int fromPage, int toPage)
{
    const int count = layout.pageCount();
    const int first = qMax(1, fromPage);
    // Pages count from 1 here. Of 5 pages, a range of 4 to 9 paints 4 and 5, and a range starting
    // at 6 paints none.
    const int last = (toPage <= 0 || toPage > count) ? count : toPage;
    const QPageLayout paperLayout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    for (int page = first; page <= last; ++page) {
        if (!statusFormat.isEmpty())
            showStatusText(statusText(statusFormat, page));
        // Beginning the painter has already opened the first page; a break before it would put out
        // an empty sheet.
        if (page > first)
            device.newPage();
        // Coordinates start at the paper's corner: margins are zero.
        const QRectF paper = QRectF(paperLayout.fullRectPixels(dpi));
        // The layout numbers its pages from 0, hence page - 1.
        paintFitted(painter, QRectF(QPointF(0, 0), paper.size()), layout, page - 1);
    }
}

void TRvSystem::paintFitted(QPainter &painter, const QRectF &target, const ReportLayout &layout, int page)
{
    // An empty page is skipped, which also avoids dividing by zero below.
    const QSize size = layout.pageSize(page);
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The smaller ratio keeps the whole page visible. A 1240 by 1000 page on 2480 by 3508 gets
    // min(2, 3.508) = 2, fills the width and starts 754 from the top.
    const qreal scale = qMin(target.width() / size.width(), target.height() / size.height());
    // Saved and restored so that the shift and scale of one page do not add up with the next.
    painter.save();
    painter.translate(target.left() + (target.width() - size.width() * scale) / 2,
                      target.top() + (target.height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    layout.paintPage(page, painter);
    painter.restore();
}

void TRvSystem::showStatusText(const QString &text)
{
    emit statusChanged(text);
    if (!m_options.showStatus)
        return;
    if (!m_status)
        m_status = std::make_unique<TFrmStatus>(m_options.titleStatus);
    if (!m_status->isVisible()) {
        m_status->show();
        m_status->raise();
    }
    m_status->setStatus(text);
}

void TRvSystem::closeStatus()
{
    // Hidden rather than destroyed; the next status text shows the same window again.
    if (m_status)
        m_status->hide();
}
