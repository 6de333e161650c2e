/*
 * Declares the dialog that shows one prepared report and offers commands to page, zoom and print.
 * It refers to the report system and the printer it is given, so both must outlive it, but keeps
 * the layout as its own member. TRvSystem::runPreview creates it on the stack and runs it until it
 * closes.
 */
#pragma once
#include "TRvSystem.h"
#include <QDialog>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

// The modal preview of one report: page navigation, zoom, and printing
// (when the engine allows it) through the printer set-up window.
class TFrmPreview : public QDialog {
    Q_OBJECT
public:
    TFrmPreview(TRvSystem &system, QPrinter &printer, const ReportLayout &layout, QWidget *parent = nullptr);

    QToolBar *TBPreview = nullptr;
    QAction *ActPrint = nullptr;
    QAction *ActFirst = nullptr;
    QAction *ActPrior = nullptr;
    QAction *ActNext = nullptr;
    QAction *ActLast = nullptr;
    QAction *ActZoomIn = nullptr;
    QAction *ActZoomOut = nullptr;
    QAction *ActFitWidth = nullptr;
    QAction *ActFitPage = nullptr;
    QAction *ActClose = nullptr;
    QLabel *LblPage = nullptr;
    QPrintPreviewWidget *PreviewWidget = nullptr;

private:
    void buildToolBar();
    // The handler is a member function without arguments, so a command that needs data must read
    // it from the dialog's own members.
    QAction *addCommand(const QString &name, const QString &caption, void (TFrmPreview::*handler)());
    void applyZoom();
    void PreviewPaintRequested(QPrinter *printer);
    void ActPrintExecute();
    void ActFirstExecute();
    void ActPriorExecute();
    void ActNextExecute();
    void ActLastExecute();
    void ActZoomInExecute();
    void ActZoomOutExecute();
    void ActFitWidthExecute();
    void ActFitPageExecute();
    void ActCloseExecute();
    void updatePageLabel();

    TRvSystem &m_system;
    QPrinter &m_printer;
    const ReportLayout m_layout;
};
