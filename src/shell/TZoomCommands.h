#pragma once
#include <QObject>

class QAction;
class QLabel;
class TDocManager;
class TFrmMain;

// Zoom in the main window: 放大, 缩小, 实际大小, 适合宽度 and 适合页面 in the
// 视图 menu on the active document window, its zoom in the status bar, and
// the picture frames' "适合" choice kept in the settings.
class TZoomCommands : public QObject {
    Q_OBJECT
public:
    TZoomCommands(TFrmMain &main, TDocManager &documents);

    QAction *ZoomIn = nullptr;
    QAction *ZoomOut = nullptr;
    QAction *ZoomActual = nullptr;
    QAction *FitWidth = nullptr;
    QAction *FitPage = nullptr;
    QLabel *LblZoom = nullptr;   // the status bar's "缩放 100%"

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        const QList<QKeySequence> &shortcuts, void (TZoomCommands::*command)());
    void ZoomInExecute();
    void ZoomOutExecute();
    void ZoomActualExecute();
    void FitWidthExecute();
    void FitPageExecute();
    void ShowZoom();

    TFrmMain &m_main;
    TDocManager &m_documents;
};
