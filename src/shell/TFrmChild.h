#pragma once
#include "TDocument.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QScrollBar;
class QWheelEvent;
class TDocPanel;
class TViewHost;

// Horizontal placement of the pages inside a document window; one mode for
// the whole program, none until the user chooses one.
enum class TPageAlignment { None, Left, Centre, Right };

// A document window: the form's view on a white panel inside a scroll box.
// It sees the navigation keys before the focused control does, and asks
// before it closes with unsaved changes. What it shows of its document
// (caption, modified state) comes from the document object.
class TFrmChild : public QMdiSubWindow {
    Q_OBJECT
public:
    static constexpr int PageStep = 903;
    static constexpr int ScrollStep = 20;

    explicit TFrmChild(QWidget *parent = nullptr);
    ~TFrmChild() override;

    QScrollArea *ScrollBox1 = nullptr;
    TDocPanel *Panel = nullptr;
    QLineEdit *Edit1 = nullptr;

    // The document shown; the manager owns it and may drop it before the
    // window is gone.
    TDocument *Document() const { return m_document; }
    void SetDocument(TDocument *document);
    // The document's caption (empty without a document).
    QString Caption() const { return windowTitle(); }
    bool Modified() const;

    // The host the view's handlers report to; it lives as long as the view.
    TViewHost *ViewHost() const { return m_viewHost.get(); }
    void SetViewHost(std::unique_ptr<TViewHost> host);

    bool PageKeys = true;

    // The View menu's commands on this window.
    void NextPage();       // + one page
    void PreviousPage();   // - one page
    void GoTop();
    void GoBottom();
    void ScrollDown();     // + one step
    void ScrollUp();       // - one step
    int VerticalPosition() const;
    void SetVerticalPosition(int position);   // clamped by the scroll bar

    // The view's zoom, 1.0 for 100 %; every window starts at the zoom its
    // manager gives it. Zooming keeps the part of the form under anchor (a
    // point of the scroll box's view; its centre when none) where it is.
    qreal Zoom() const;
    void SetZoom(qreal factor, QPoint anchor = QPoint(-1, -1));
    void ZoomIn();
    void ZoomOut();
    void ZoomActual();
    void FitWidth();    // the pages' width fills the window
    void FitPage();     // one whole page shows in the window
    // The scaled page height the paging keys move by.
    int ScaledPageStep() const;

    // Places the panel's left edge by the alignment mode; None leaves it.
    void PlacePanel(TPageAlignment mode);
    int PanelLeftFor(TPageAlignment mode) const;

    // Moves the keyboard focus to the next focus stop of this window, so the
    // control being edited is left and its exit rule runs.
    void FocusNextControl();

    // The close question; true when the window may close.
    bool FormCloseQuery();

    // Cascading and restoring a maximised window give it this size: three
    // quarters of the document area (the view itself has no natural size).
    QSize sizeHint() const override;

signals:
    // The close was allowed; the window is about to be destroyed.
    void FormClose(TFrmChild *child);
    // Shown, clicked or a key pressed: "保存" follows the document's state.
    void SaveStateWanted(TFrmChild *child);
    // The zoom changed (a command, Ctrl and the wheel).
    void ZoomChanged(TFrmChild *child);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool FormKeyDown(QObject *receiver, int key);
    bool IsProgramShortcut(const QKeyEvent *key) const;
    bool ScrollBox1MouseWheel(QEvent *event);
    // Ctrl and the wheel: a step in or out around the pointer.
    bool ZoomByWheel(QWheelEvent *wheel);
    // The view's control that watched belongs to, if any.
    QWidget *viewControlOf(QObject *watched) const;
    bool FocusFirstField(bool forward);
    bool ownsObject(QObject *object) const;
    // The filter on root and every widget below it.
    void watchTree(QWidget *root);
    void watchFirst(QObject *watched);
    void updateContentSize();
    void showDocument();
    void placeEdit1();
    QScrollBar *verticalBar() const;

    QWidget *m_body = nullptr;      // the window's client: scroll box and Edit1
    QWidget *m_content = nullptr;   // scrolled area holding Panel
    QPointer<TDocument> m_document;
    std::unique_ptr<TViewHost> m_viewHost;
};
