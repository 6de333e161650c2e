/*
 * Builds the five zoom actions and the zoom label, and ties them to whichever document window is
 * active. A triggered action goes through ErrorGuard to its Execute method, which hands the
 * matching TFrmChild member to the document manager. The manager's signals come back to ShowZoom,
 * which refreshes the label and the actions. The main window's View menu, status bar and session
 * must exist before the constructor runs.
 */
#include "TZoomCommands.h"

#include "ErrorGuard.h"
#include "TDocManager.h"
#include "TFrameSelPic.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TSession.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

// Owned by the main window's own pointer, not as a QObject child of it.
TZoomCommands::TZoomCommands(TFrmMain &main, TDocManager &documents)
    : m_main(main)
    , m_documents(documents)
{
    const auto ctrl = [](Qt::Key key) { return QKeySequence(QKeyCombination(Qt::ControlModifier, key)); };
    // A key on the number pad arrives with the keypad modifier set, so it needs a key sequence of
    // its own beside the main keyboard's.
    const auto ctrlPad = [](Qt::Key key) {
        return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key));
    };
    // On many keyboards plus is the shifted equals key, so Ctrl and equals lets the user zoom in
    // without Shift.
    ZoomIn = makeAction("ZoomIn", QStringLiteral("放大"), QStringLiteral("放大显示表格"),
                        {ctrl(Qt::Key_Equal), ctrl(Qt::Key_Plus), ctrlPad(Qt::Key_Plus)},
                        &TZoomCommands::ZoomInExecute);
    ZoomOut = makeAction("ZoomOut", QStringLiteral("缩小"), QStringLiteral("缩小显示表格"),
                         {ctrl(Qt::Key_Minus), ctrlPad(Qt::Key_Minus)},
                         &TZoomCommands::ZoomOutExecute);
    ZoomActual = makeAction("ZoomActual", QStringLiteral("实际大小"), QStringLiteral("按实际大小（100%）显示表格"),
                            {ctrl(Qt::Key_0)}, &TZoomCommands::ZoomActualExecute);
    FitWidth = makeAction("FitWidth", QStringLiteral("适合宽度"), QStringLiteral("表格宽度适合窗口"), {},
                          &TZoomCommands::FitWidthExecute);
    FitPage = makeAction("FitPage", QStringLiteral("适合页面"), QStringLiteral("整页显示在窗口中"), {},
                         &TZoomCommands::FitPageExecute);
    main.MenuView->addSeparator();
    main.MenuView->addActions({ZoomIn, ZoomOut, ZoomActual, FitWidth, FitPage});

    LblZoom = new QLabel(main.statusBar());
    LblZoom->setObjectName(QStringLiteral("LblZoom"));
    main.statusBar()->addPermanentWidget(LblZoom);
    // Both signals are needed: the zoom can change within one window, and another window with its
    // own zoom can become active.
    connect(&m_documents, &TDocManager::ActiveZoomChanged, this, &TZoomCommands::ShowZoom);
    connect(&m_documents, &TDocManager::ActiveDocumentChanged, this, &TZoomCommands::ShowZoom);
    // Sets the starting state without waiting for a signal; the actions and the label must all
    // exist by now.
    ShowZoom();

    TSession &session = main.Session();
    // The function holds the session by reference, so it must not be called once the session is
    // gone.
    TFrameSelPic::setFitPreference(session.PictureFit(), [&session](bool fit) { session.SetPictureFit(fit); });
}

QAction *TZoomCommands::makeAction(const char *name, const QString &caption, const QString &hint,
                                   const QList<QKeySequence> &shortcuts, void (TZoomCommands::*command)())
{
    auto *action = new QAction(caption, &m_main);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcuts(shortcuts);
    // The action belongs to the main window, but the connection has this object as its context, so
    // it is cut when this object goes even if the action lives on.
    connect(action, &QAction::triggered, this, [this, command] { ErrorGuard::run([this, command] { (this->*command)(); }); });
    return action;
}

void TZoomCommands::ZoomInExecute() { m_documents.RunViewCommand(&TFrmChild::ZoomIn); }
void TZoomCommands::ZoomOutExecute() { m_documents.RunViewCommand(&TFrmChild::ZoomOut); }
void TZoomCommands::ZoomActualExecute() { m_documents.RunViewCommand(&TFrmChild::ZoomActual); }
void TZoomCommands::FitWidthExecute() { m_documents.RunViewCommand(&TFrmChild::FitWidth); }
void TZoomCommands::FitPageExecute() { m_documents.RunViewCommand(&TFrmChild::FitPage); }

// The active window's zoom; nothing without a document window.
void TZoomCommands::ShowZoom()
{
    const TFrmChild *child = m_documents.ActiveWindow();
    for (QAction *action : {ZoomIn, ZoomOut, ZoomActual, FitWidth, FitPage})
        action->setEnabled(child != nullptr);
    // A zoom of 1.254 is rounded to 125 and shown as "缩放 125%"; the last percent sign is no
    // placeholder and stays as it is.
    LblZoom->setText(child ? QStringLiteral("缩放 %1%").arg(qRound(child->Zoom() * 100)) : QString());
}
