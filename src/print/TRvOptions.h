#pragma once
#include <QFlags>
#include <QString>

// How a report run asks and shows: the report engine's settings, which the
// output set-up window takes and gives back changed.
struct TRvOptions {
    enum class Destination { Printer = 0x1, Preview = 0x2, File = 0x4 };
    Q_DECLARE_FLAGS(Destinations, Destination)
    // Preview zoom the set-up window offers.
    enum class PreviewZoom { FitPage, FitWidth, Actual };

    QString titlePreview = QStringLiteral("Preview");
    QString titleSetup = QStringLiteral("Output Options");
    QString titleStatus = QStringLiteral("Status");
    // "%p" stands for the page number.
    QString statusCreating = QStringLiteral("Generating page %p");
    QString statusPrinting = QStringLiteral("Printing page %p");
    // Title of the print job as the spooler shows it, and of a PDF file.
    QString docName = QStringLiteral("Report");
    // The file the PDF printer offers until the user names another.
    QString pdfSuggestion;

    Destinations allowed = Destinations(Destination::Printer) | Destination::Preview | Destination::File;
    Destination defaultDestination = Destination::Preview;
    bool showSetup = true;
    bool showStatus = true;
    bool printFromPreview = true;
    bool previewMaximized = false;
    PreviewZoom zoom = PreviewZoom::FitPage;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TRvOptions::Destinations)
