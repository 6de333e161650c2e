#pragma once
#include "ReportLayout.h"
#include "ReportProject.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class TFrmStatus;

// The report engine's output side: asks where a report goes (output set-up
// window), shows the preview or prints with a status window, and paints the
// pages of a report project scaled onto A4 portrait paper.
class TRvSystem : public QObject {
    Q_OBJECT
public:
    enum class Destination { Printer = 0x1, Preview = 0x2, File = 0x4 };
    Q_DECLARE_FLAGS(Destinations, Destination)

    // Result codes of the output set-up window; Accepted takes the
    // destination chosen in the window.
    enum SetupResult { SetupCancelled = 0, SetupAccepted = 1, SetupPrinter = 2, SetupPreview = 3, SetupFile = 4 };

    // Preview zoom the set-up window offers.
    enum class PreviewZoom { FitPage, FitWidth, Actual };

    explicit TRvSystem(QObject *parent = nullptr);
    ~TRvSystem() override;

    void setOwnerWindow(QWidget *owner) { m_owner = owner; }
    QWidget *ownerWindow() const { return m_owner; }

    QString titlePreview() const { return m_titlePreview; }
    void setTitlePreview(const QString &t) { m_titlePreview = t; }
    QString titleSetup() const { return m_titleSetup; }
    void setTitleSetup(const QString &t) { m_titleSetup = t; }
    QString titleStatus() const { return m_titleStatus; }
    void setTitleStatus(const QString &t) { m_titleStatus = t; }

    // "%p" stands for the page number.
    QString statusCreating() const { return m_statusCreating; }
    void setStatusCreating(const QString &f) { m_statusCreating = f; }
    QString statusPrinting() const { return m_statusPrinting; }
    void setStatusPrinting(const QString &f) { m_statusPrinting = f; }

    // Title of the print job as the spooler shows it, and of a PDF file.
    QString docName() const { return m_docName; }
    void setDocName(const QString &n) { m_docName = n; }
    // The file the PDF printer offers until the user names another.
    QString pdfSuggestion() const { return m_pdfSuggestion; }
    void setPdfSuggestion(const QString &path) { m_pdfSuggestion = path; }

    Destinations allowedDestinations() const { return m_allowed; }
    void setAllowedDestinations(Destinations d) { m_allowed = d; }
    Destination defaultDestination() const { return m_default; }
    void setDefaultDestination(Destination d) { m_default = d; }

    bool showSetup() const { return m_showSetup; }
    void setShowSetup(bool on) { m_showSetup = on; }
    bool showStatus() const { return m_showStatus; }
    void setShowStatus(bool on) { m_showStatus = on; }
    bool allowPrintFromPreview() const { return m_printFromPreview; }
    void setAllowPrintFromPreview(bool on) { m_printFromPreview = on; }
    bool previewMaximized() const { return m_previewMaximized; }
    void setPreviewMaximized(bool on) { m_previewMaximized = on; }
    PreviewZoom previewZoom() const { return m_zoom; }
    void setPreviewZoom(PreviewZoom z) { m_zoom = z; }

    // Runs one report: the set-up window (when shown), then preview, printer
    // or file. Returns when the output is done or the user cancelled.
    // Throws KelvoError when output fails (no printer, unwritable file).
    void execute(const ReportProject &project, const ReportParameters &parameters);

    // With a file set, execute() asks nothing and writes the report to that
    // PDF file (the print program's test seam). Empty: the windows as usual.
    QString pdfOutput() const { return m_pdfOutput; }
    void setPdfOutput(const QString &path) { m_pdfOutput = path; }
    // True once execute() has written the PDF output.
    bool pdfWritten() const { return m_pdfWritten; }

    // Writes every page to a PDF file, text as text. Throws KelvoError.
    void renderToPdf(const ReportLayout &layout, const QString &path);

    // Prints on the printer as it is set up, honouring its page range.
    void printPages(QPrinter &printer, const ReportLayout &layout);

    // Paints the pages onto a device already begun with painter; status
    // texts use statusFormat (none when empty).
    void paintPages(QPagedPaintDevice &device, QPainter &painter, const ReportLayout &layout,
                    const QString &statusFormat, int fromPage = 1, int toPage = 0);

    // Paints one page fitted into target, aspect kept, centred.
    static void paintFitted(QPainter &painter, const QRectF &target, const ReportLayout &layout, int page);

    // The printer the set-up window and the preview work on.
    QPrinter &printer();

    // Qt's printer dialog with the PDF printer among the printers (the file
    // name asked in the dialog, as any PDF printer asks it); pages > 0 lets
    // the user choose a range. True when the user accepted.
    bool runPrinterDialog(QPrinter &printer, QWidget *parent, const QString &title, int pages = 0);
    // A printer of the system, or the PDF printer with its file chosen.
    static bool canPrintOn(const QPrinter &printer);
    // What the set-up window shows as the printer.
    static QString printerCaption(const QPrinter &printer);

    // "%p" replaced by the page number.
    static QString statusText(const QString &format, int page);

    // Hides the status window once a run of pages is done.
    void closeStatus();

signals:
    // Every status text shown while pages are made or printed.
    void statusChanged(const QString &text);

private:
    Destination askDestination(bool *cancelled);
    void runPreview(const ReportLayout &layout);
    void runFile(const ReportLayout &layout);
    void showStatusText(const QString &text);
    static void preparePaper(QPagedPaintDevice &device);

    QPointer<QWidget> m_owner;
    QString m_titlePreview = QStringLiteral("Preview");
    QString m_titleSetup = QStringLiteral("Output Options");
    QString m_titleStatus = QStringLiteral("Status");
    QString m_statusCreating = QStringLiteral("Generating page %p");
    QString m_statusPrinting = QStringLiteral("Printing page %p");
    QString m_docName = QStringLiteral("Report");
    QString m_pdfSuggestion;
    Destinations m_allowed = Destinations(Destination::Printer) | Destination::Preview | Destination::File;
    Destination m_default = Destination::Preview;
    bool m_showSetup = true;
    bool m_showStatus = true;
    bool m_printFromPreview = true;
    bool m_previewMaximized = false;
    PreviewZoom m_zoom = PreviewZoom::FitPage;
    QString m_pdfOutput;
    bool m_pdfWritten = false;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TFrmStatus> m_status;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TRvSystem::Destinations)
