#pragma once
#include <QString>

class QPrinter;
class QWidget;

// The printer a report goes to: Qt's printer dialog with the PDF printer
// among the printers, and what the set-up window shows of the choice.
class TPrinterChoice {
public:
    // The file name is asked in the dialog, as any PDF printer asks it;
    // pdfSuggestion is offered while the printer has none. pages > 0 lets the
    // user choose a range. True when the user accepted.
    static bool runDialog(QPrinter &printer, QWidget *parent, const QString &title, int pages,
                          const QString &pdfSuggestion);
    // A printer of the system, or the PDF printer with its file chosen.
    static bool canPrintOn(const QPrinter &printer);
    // What the set-up window shows as the printer.
    static QString caption(const QPrinter &printer);
};
