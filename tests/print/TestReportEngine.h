#pragma once
#include <QObject>
#include <QTemporaryDir>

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
    void printingStatusAndFileGuard();
    void renderToPdf();
    void fittedOnPaper();

private:
    QTemporaryDir m_tmp;
};
