#pragma once
#include "ReportLayout.h"
#include "ReportProject.h"
#include "TRvOptions.h"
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
// pages of a report project scaled onto A4 portrait paper. How it asks and
// shows is its options.
class TRvSystem : public QObject {
    Q_OBJECT
public:
    using Destination = TRvOptions::Destination;
    using PreviewZoom = TRvOptions::PreviewZoom;

    explicit TRvSystem(QObject *parent = nullptr);
    ~TRvSystem() override;

    void setOwnerWindow(QWidget *owner) { m_owner = owner; }
    QWidget *ownerWindow() const { return m_owner; }

    TRvOptions &options() { return m_options; }
    const TRvOptions &options() const { return m_options; }

    // Runs one report: the set-up window (when shown), then preview, printer
    // or file. Returns when the output is done or the user cancelled.
    // Throws KelvoError when output fails (no printer, unwritable file).
    void execute(const ReportProject &project, const ReportParameters &parameters);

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
    TRvOptions m_options;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TFrmStatus> m_status;
};

