#include "TFrmChild.h"
#include "TViewZoom.h"

#include "Dialogs.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TViewHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool isScrollBoxKey(int key)
{
    return isNavigationKey(key) || key == Qt::Key_Left || key == Qt::Key_Right;
}

} // namespace

TFrmChild::TFrmChild(QWidget *parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmChild"));
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(13);
    setFont(songti);

    m_body = new QWidget(this);
    ScrollBox1 = new QScrollArea(m_body);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("ScrollContent"));
    Panel = new TDocPanel(m_content);
    Panel->move(0, 0);
    ScrollBox1->setWidget(m_content);
    connect(Panel, &TDocPanel::geometryChanged, this, &TFrmChild::updateContentSize);

    Edit1 = new QLineEdit(m_body);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->resize(1, 21);
    setWidget(m_body);
    // The main window's commands own the keys: Ctrl+W submits, Ctrl+F4 closes
    // through the Window menu. The system menu's own close keys would make
    // both ambiguous, so that neither did anything.
    if (QMenu *menu = systemMenu()) {
        for (QAction *action : menu->actions())
            action->setShortcuts({});
    }

    // Key presses reach the window before the focused control, wherever the
    // focus is inside it; the filter also sees the wheel and the body's size.
    // It watches this window's own widgets, those added later too.
    watchTree(this);
    updateContentSize();
}

TFrmChild::~TFrmChild()
{
    // The view's controls go while their host is still there.
    delete m_body;
    m_body = nullptr;
}

void TFrmChild::SetDocument(TDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (document)
        connect(document, &TDocument::Changed, this, &TFrmChild::showDocument);
    showDocument();
}

void TFrmChild::showDocument()
{
    setWindowTitle(m_document ? m_document->Caption() : QString());
}

bool TFrmChild::Modified() const
{
    return m_document && m_document->Modified();
}

void TFrmChild::SetViewHost(std::unique_ptr<TViewHost> host)
{
    m_viewHost = std::move(host);
}

QScrollBar *TFrmChild::verticalBar() const
{
    return ScrollBox1->verticalScrollBar();
}

int TFrmChild::VerticalPosition() const
{
    return verticalBar()->value();
}

void TFrmChild::SetVerticalPosition(int position)
{
    verticalBar()->setValue(position);
}

int TFrmChild::ScaledPageStep() const
{
    return qRound(PageStep * Zoom());
}

void TFrmChild::NextPage() { SetVerticalPosition(VerticalPosition() + ScaledPageStep()); }
void TFrmChild::PreviousPage() { SetVerticalPosition(VerticalPosition() - ScaledPageStep()); }

qreal TFrmChild::Zoom() const
{
    return TViewZoom::factor(Panel);
}

void TFrmChild::SetZoom(qreal factor, QPoint anchor)
{
    factor = TViewZoom::clamp(factor);
    const qreal before = Zoom();
    if (qAbs(factor - before) < 0.0001)
        return;
    QWidget *view = ScrollBox1->viewport();
    if (anchor.x() < 0 || anchor.y() < 0)
        anchor = view->rect().center();
    // The form's point under the anchor, at 100 %.
    const QPoint scrolled(ScrollBox1->horizontalScrollBar()->value(), verticalBar()->value());
    const QPointF form = QPointF(anchor + scrolled - Panel->pos()) / before;
    TViewZoom::apply(Panel, factor);
    Panel->FitToContents();
    updateContentSize();
    emit ZoomChanged(this);
    const QPoint wanted = (form * factor).toPoint() + Panel->pos() - anchor;
    ScrollBox1->horizontalScrollBar()->setValue(wanted.x());
    verticalBar()->setValue(wanted.y());
}

void TFrmChild::ZoomIn() { SetZoom(TViewZoom::nextStep(Zoom())); }
void TFrmChild::ZoomOut() { SetZoom(TViewZoom::previousStep(Zoom())); }
void TFrmChild::ZoomActual() { SetZoom(1.0); }

void TFrmChild::FitWidth()
{
    const int width = TViewZoom::baseSize(Panel).width();
    if (width <= 0)
        return;
    // Without a vertical scroll bar's width the form would need one more.
    const int room = ScrollBox1->viewport()->width() - (verticalBar()->isVisible() ? 0 : verticalBar()->sizeHint().width());
    SetZoom(qreal(room) / width, QPoint(0, 0));
}

void TFrmChild::FitPage()
{
    const int width = TViewZoom::baseSize(Panel).width();
    const int height = TViewZoom::pageHeight(Panel) > 0 ? TViewZoom::pageHeight(Panel) : PageStep;
    if (width <= 0)
        return;
    const QSize room = ScrollBox1->viewport()->size();
    const int page = verticalBar()->value() / qMax(1, ScaledPageStep());
    SetZoom(qMin(qreal(room.width()) / width, qreal(room.height()) / height), QPoint(0, 0));
    // The page that showed at the top shows whole.
    SetVerticalPosition(page * ScaledPageStep());
}
void TFrmChild::GoTop() { SetVerticalPosition(0); }
void TFrmChild::GoBottom() { SetVerticalPosition(verticalBar()->maximum()); }
void TFrmChild::ScrollDown() { SetVerticalPosition(VerticalPosition() + ScrollStep); }
void TFrmChild::ScrollUp() { SetVerticalPosition(VerticalPosition() - ScrollStep); }

int TFrmChild::PanelLeftFor(TPageAlignment mode) const
{
    const int client = ScrollBox1->viewport()->width();
    const int width = Panel->width();
    switch (mode) {
    case TPageAlignment::Left:
        return 0;
    case TPageAlignment::Centre:
        return client / 2 - width / 2;   // C++ division truncates toward zero
    case TPageAlignment::Right:
        return client - width;
    case TPageAlignment::None:
        break;
    }
    return Panel->x();
}

void TFrmChild::PlacePanel(TPageAlignment mode)
{
    if (mode == TPageAlignment::None)
        return;
    Panel->move(PanelLeftFor(mode), Panel->y());
}

// The scrolled area reaches from the origin to the panel's right and bottom
// edges: a panel moved to a negative left keeps that part outside the range.
void TFrmChild::updateContentSize()
{
    const QRect g = Panel->geometry();
    m_content->resize(qMax(0, g.x() + g.width()), qMax(0, g.y() + g.height()));
}

void TFrmChild::placeEdit1()
{
    ScrollBox1->setGeometry(m_body->rect());
    Edit1->move(m_body->width() - Edit1->width(), 0);
    Edit1->raise();
}

void TFrmChild::FocusNextControl()
{
    QWidget *current = QApplication::focusWidget();
    if (!current || !ownsObject(current))
        current = ScrollBox1;
    for (QWidget *w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        if (ownsObject(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    Edit1->setFocus(Qt::TabFocusReason);
}

QSize TFrmChild::sizeHint() const
{
    if (const QMdiArea *area = mdiArea())
        return area->viewport()->size() * 3 / 4;
    return QMdiSubWindow::sizeHint();
}

bool TFrmChild::FormCloseQuery()
{
    if (!Modified())
        return true;
    // Named from the document: while windows close one after another, the
    // frame's caption may already show the next maximised window.
    return Dialogs::destructiveQuestion(QStringLiteral("文件已经被修改，您确定要不保存文件而直接退出吗？"),
                                        m_document->FrameCaption(), Dialogs::Buttons::OkCancel)
        == Dialogs::Answer::Ok;
}

void TFrmChild::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    emit FormClose(this);
    QMdiSubWindow::closeEvent(event);
}

void TFrmChild::showEvent(QShowEvent *event)
{
    QMdiSubWindow::showEvent(event);
    emit SaveStateWanted(this);
}

bool TFrmChild::ownsObject(QObject *object) const
{
    auto *w = qobject_cast<QWidget *>(object);
    return w && (w == this || isAncestorOf(w));
}

// Navigation keys page and scroll the view while PageKeys is set; the
// focused control then gets Escape in place of the key.
bool TFrmChild::FormKeyDown(QObject *receiver, int key)
{
    bool taken = false;
    if (PageKeys && isNavigationKey(key)) {
        switch (key) {
        case Qt::Key_Home: GoTop(); break;
        case Qt::Key_End: GoBottom(); break;
        case Qt::Key_PageUp: PreviousPage(); break;
        case Qt::Key_PageDown: NextPage(); break;
        case Qt::Key_Up: ScrollUp(); break;
        case Qt::Key_Down: ScrollDown(); break;
        default: break;
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &escape);
        taken = true;
    }
    emit SaveStateWanted(this);
    return taken;
}

// A key the program's commands use (Ctrl+A for Save As, Ctrl+E for export)
// runs the command even while a text field has the focus; the field keeps
// only its own editing keys, which do what the Edit menu would do.
bool TFrmChild::IsProgramShortcut(const QKeyEvent *key) const
{
    const bool function = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
    if (!function && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (QKeySequence::StandardKey editing :
         {QKeySequence::Undo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Delete}) {
        if (key->matches(editing))
            return false;
    }
    const QWidget *main = window();
    if (!main || main == this)
        return false;
    const QKeySequence pressed(key->keyCombination());
    const QList<QAction *> actions = main->findChildren<QAction *>();
    return std::any_of(actions.cbegin(), actions.cend(), [&pressed](const QAction *action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

bool TFrmChild::ZoomByWheel(QWheelEvent *wheel)
{
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return true;
    QWidget *view = ScrollBox1->viewport();
    const QPoint at = view->mapFromGlobal(wheel->globalPosition().toPoint());
    SetZoom(delta > 0 ? TViewZoom::nextStep(Zoom()) : TViewZoom::previousStep(Zoom()), at);
    return true;
}

bool TFrmChild::ScrollBox1MouseWheel(QEvent *event)
{
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (wheel->modifiers() & Qt::ControlModifier)
        return ZoomByWheel(wheel);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return false;
    SetVerticalPosition(VerticalPosition() - delta);
    return true;
}

QWidget *TFrmChild::viewControlOf(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !Panel->isAncestorOf(w))
        return nullptr;
    while (w->parentWidget() != Panel)
        w = w->parentWidget();
    return w;
}

// Tab from the scroll box (where New leaves the focus) goes to the view's
// first input control, Shift+Tab to its last.
bool TFrmChild::FocusFirstField(bool forward)
{
    QList<QWidget *> fields;
    for (QWidget *w = ScrollBox1->nextInFocusChain(); w && w != ScrollBox1; w = w->nextInFocusChain()) {
        if (Panel->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            fields.append(w);
    }
    if (fields.isEmpty())
        return false;
    (forward ? fields.first() : fields.last())->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TFrmChild::watchTree(QWidget *root)
{
    root->installEventFilter(this);
    const QList<QWidget *> below = root->findChildren<QWidget *>();
    for (QWidget *w : below)
        w->installEventFilter(this);
}

// Qt asks a widget's filters newest first. Filters installed on a control
// after this window's (its handlers, an observer) would see a key before the
// window does; installing again puts the window's first. Polish, FocusIn and
// ShortcutOverride each come before any key press reaches the control.
void TFrmChild::watchFirst(QObject *watched)
{
    watched->installEventFilter(this);
}

bool TFrmChild::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchTree(static_cast<QWidget *>(child));
        break;
    }
    case QEvent::Polish:
    case QEvent::FocusIn:
        watchFirst(watched);
        break;
    case QEvent::ShortcutOverride:
        watchFirst(watched);
        // Not passed on: the field does not claim the key, the shortcut runs.
        if (ownsObject(watched) && IsProgramShortcut(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::KeyPress:
        if (ownsObject(watched)) {
            // Arrows and paging keys that a control passed on never scroll
            // the box by themselves.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (watched == ScrollBox1 && (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                && FocusFirstField(key == Qt::Key_Tab))
                return true;
            if (FormKeyDown(watched, key))
                return true;
            if (watched == ScrollBox1 && isScrollBoxKey(key))
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (ownsObject(watched))
            emit SaveStateWanted(this);
        break;
    case QEvent::Wheel:
        if (watched == ScrollBox1->viewport())
            return ScrollBox1MouseWheel(event);
        // A list or date under the pointer would change its value: the wheel
        // scrolls the form unless that control has the focus.
        if (QWidget *control = viewControlOf(watched)) {
            if (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier)
                return ZoomByWheel(static_cast<QWheelEvent *>(event));
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (focus != control && !control->isAncestorOf(focus)))
                return ScrollBox1MouseWheel(event);
        }
        break;
    case QEvent::Resize:
        if (watched == m_body)
            placeEdit1();
        break;
    default:
        break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}
