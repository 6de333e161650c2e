#include "TPrinterChoice.h"
#include "Dialogs.h"
#include "PlatformFiles.h"
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

bool TPrinterChoice::canPrintOn(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty();
}

QString TPrinterChoice::caption(const QPrinter &printer)
{
    if (!canPrintOn(printer))
        return QStringLiteral("（没有安装打印机）");
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF 文件：%1").arg(PlatformFiles::displayPath(printer.outputFileName()));
    return printer.printerName();
}

bool TPrinterChoice::runDialog(QPrinter &target, QWidget *parent, const QString &title, int pages,
                               const QString &pdfSuggestion)
{
    QPrintDialog dialog(&target, parent);
    dialog.setObjectName(QStringLiteral("PrinterSetup"));
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The PDF printer's file field would offer the home folder; the report
    // belongs beside its data file.
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (file && !pdfSuggestion.isEmpty() && target.outputFileName().isEmpty())
        file->setText(QDir::toNativeSeparators(pdfSuggestion));
    if (pages > 0)
        dialog.setMinMax(1, pages);
    return Dialogs::exec(&dialog) == QDialog::Accepted;
}
