/*
 * Shows a finished page layout in a window and can print it from there. QPrintPreviewWidget asks
 * for its pages through paintRequested, and the handler has the report engine paint the layout
 * onto the printer object it is given. Tool bar commands move and zoom that widget, while printing
 * sends the same layout to the engine again. Handlers that may throw run inside ErrorGuard.
 */
#include "TFrmPreview.h"
#include "TPrinterChoice.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

TFrmPreview::TFrmPreview(TRvSystem &system, QPrinter &printer, const ReportLayout &pages, QWidget *parent)
    : QDialog(parent), m_system(system), m_printer(printer), m_layout(pages)
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(system.options().titlePreview);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TBPreview = new QToolBar(this);
    TBPreview->setObjectName(QStringLiteral("TBPreview"));
    layout->addWidget(TBPreview);
    // The widget keeps this pointer and does not own the printer, which must outlive the window.
    PreviewWidget = new QPrintPreviewWidget(&m_printer, this);
    PreviewWidget->setObjectName(QStringLiteral("PreviewWidget"));
    layout->addWidget(PreviewWidget, 1);
    // Creates LblPage, which updatePageLabel writes to, so it must run before previewChanged is
    // connected.
    buildToolBar();

    connect(PreviewWidget, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *target) { ErrorGuard::run([this, target] { PreviewPaintRequested(target); }); });
    connect(PreviewWidget, &QPrintPreviewWidget::previewChanged, this, &TFrmPreview::updatePageLabel);
    applyZoom();

    resize(900, 700);
    if (system.options().previewMaximized) {
        // Maximizing is only a request to the window manager; without one the
        // window still covers the screen's working area.
        if (const QScreen *where = screen())
            setGeometry(where->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

QAction *TFrmPreview::addCommand(const QString &name, const QString &caption, void (TFrmPreview::*handler)())
{
    auto *action = TBPreview->addAction(caption);
    action->setObjectName(name);
    // The lambda drops the checked flag that triggered carries, so handlers need no parameters.
    connect(action, &QAction::triggered, this, [this, handler] { ErrorGuard::run([this, handler] { (this->*handler)(); }); });
    return action;
}

void TFrmPreview::buildToolBar()
{
    ActPrint = addCommand(QStringLiteral("ActPrint"), QStringLiteral("打印..."), &TFrmPreview::ActPrintExecute);
    // Hidden rather than left out, so ActPrint is a valid pointer either way.
    ActPrint->setVisible(m_system.options().printFromPreview);
    TBPreview->addSeparator();
    ActFirst = addCommand(QStringLiteral("ActFirst"), QStringLiteral("首页"), &TFrmPreview::ActFirstExecute);
    ActPrior = addCommand(QStringLiteral("ActPrior"), QStringLiteral("上一页"), &TFrmPreview::ActPriorExecute);
    ActNext = addCommand(QStringLiteral("ActNext"), QStringLiteral("下一页"), &TFrmPreview::ActNextExecute);
    ActLast = addCommand(QStringLiteral("ActLast"), QStringLiteral("末页"), &TFrmPreview::ActLastExecute);
    LblPage = new QLabel(TBPreview);
    LblPage->setObjectName(QStringLiteral("LblPage"));
    LblPage->setContentsMargins(8, 0, 8, 0);
    TBPreview->addWidget(LblPage);
    TBPreview->addSeparator();
    ActZoomIn = addCommand(QStringLiteral("ActZoomIn"), QStringLiteral("放大"), &TFrmPreview::ActZoomInExecute);
    ActZoomOut = addCommand(QStringLiteral("ActZoomOut"), QStringLiteral("缩小"), &TFrmPreview::ActZoomOutExecute);
    ActFitWidth = addCommand(QStringLiteral("ActFitWidth"), QStringLiteral("页宽"), &TFrmPreview::ActFitWidthExecute);
    ActFitPage = addCommand(QStringLiteral("ActFitPage"), QStringLiteral("整页"), &TFrmPreview::ActFitPageExecute);
    TBPreview->addSeparator();
    ActClose = addCommand(QStringLiteral("ActClose"), QStringLiteral("关闭"), &TFrmPreview::ActCloseExecute);
}

void TFrmPreview::applyZoom()
{
    // Sets the opening zoom only; the tool bar changes it later without touching the options. The
    // two fit modes follow the window when it is resized, while the fixed factor 1.0 does not.
    switch (m_system.options().zoom) {
    case TRvSystem::PreviewZoom::FitPage:
        PreviewWidget->fitInView();
        break;
    case TRvSystem::PreviewZoom::FitWidth:
        PreviewWidget->fitToWidth();
        break;
    case TRvSystem::PreviewZoom::Actual:
        PreviewWidget->setZoomFactor(1.0);
        break;
    }
}

void TFrmPreview::PreviewPaintRequested(QPrinter *target)
{
    QPainter painter;
    // Thrown before any page is painted; the guard around the paintRequested handler receives it.
    if (!painter.begin(target))
        throw KelvoError(QStringLiteral("无法生成预览页面。"));
    // The status window has to close on failure too, or it would stay open over the preview. The
    // exception then travels on to the guard, and the painter's destructor ends the painting.
    try {
        m_system.paintPages(*target, painter, m_layout, m_system.options().statusCreating);
    } catch (...) {
        m_system.closeStatus();
        throw;
    }
    painter.end();
    m_system.closeStatus();
}

void TFrmPreview::ActPrintExecute()
{
    // An empty layout still passes 1, so the page count given to the dialog is never 0. When the
    // dialog returns false nothing is printed and the preview stays open.
    if (!TPrinterChoice::runDialog(m_printer, this, QStringLiteral("打印"), qMax(1, m_layout.pageCount()),
                                   m_system.options().pdfSuggestion))
        return;
    m_system.printPages(m_printer, m_layout);
}

void TFrmPreview::ActFirstExecute()
{
    // Pages count from 1. The label is refreshed here because setting the page does not itself
    // promise a previewChanged signal.
    PreviewWidget->setCurrentPage(1);
    updatePageLabel();
}

void TFrmPreview::ActPriorExecute()
{
    // On page 1 this asks for page 0, which the widget ignores, so no check is needed here.
    PreviewWidget->setCurrentPage(PreviewWidget->currentPage() - 1);
    updatePageLabel();
}

void TFrmPreview::ActNextExecute()
{
    // On the last page the number is one too high and is ignored in the same way.
    PreviewWidget->setCurrentPage(PreviewWidget->currentPage() + 1);
    updatePageLabel();
}

void TFrmPreview::ActLastExecute()
{
    PreviewWidget->setCurrentPage(PreviewWidget->pageCount());
    updatePageLabel();
}

void TFrmPreview::ActZoomInExecute()
{
    // Multiplies the current factor by the widget's default step of 1.1, so two clicks from 1.0
    // give 1.21. It also ends a fit mode, and the zoom then stops following the window size.
    PreviewWidget->zoomIn();
}

void TFrmPreview::ActZoomOutExecute()
{
    PreviewWidget->zoomOut();
}

void TFrmPreview::ActFitWidthExecute()
{
    PreviewWidget->fitToWidth();
}

void TFrmPreview::ActFitPageExecute()
{
    PreviewWidget->fitInView();
}

void TFrmPreview::ActCloseExecute()
{
    // Closing by this command gives Accepted whether or not anything was printed.
    accept();
}

void TFrmPreview::updatePageLabel()
{
    // Both numbers come from the widget, not from m_layout, so the label matches the pages on
    // show.
    LblPage->setText(QStringLiteral("第 %1 页 / 共 %2 页")
                         .arg(PreviewWidget->currentPage())
                         .arg(PreviewWidget->pageCount()));
}
