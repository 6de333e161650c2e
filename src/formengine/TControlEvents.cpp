#include "TControlEvents.h"

#include "ErrorGuard.h"
#include "TCreateView.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kRoles = "kelvoEvents";
constexpr const char *kRule = "kelvoRule";
constexpr const char *kRulePending = "kelvoRulePending";

enum Role { Enter = 1, Page = 2, Rule = 4 };

int roles(const QObject *object)
{
    return object->property(kRoles).toInt();
}

void addRole(QObject *object, int role)
{
    object->setProperty(kRoles, roles(object) | role);
}

// Focus that moves between the window's controls; a window losing activation
// or a pop-up opening leaves the control where it was. A click into an
// inactive window brings the focus with the activation: the user entered the
// control all the same.
bool movesBetweenControls(Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    return reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}
}

TControlEvents::TControlEvents(QWidget *panel) : QObject(panel)
{
    setObjectName(QStringLiteral("TControlEvents"));
}

TControlEvents *TControlEvents::forPanel(QWidget *panel)
{
    if (auto *existing = panel->findChild<TControlEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TControlEvents(panel);
}

void TControlEvents::watchEnter(QWidget *control)
{
    addRole(control, Enter);
    control->installEventFilter(this);
}

void TControlEvents::watchExitRule(QLineEdit *edit, TInputRule::Kind kind)
{
    if (kind == TInputRule::None)
        return;
    edit->setProperty(kRule, int(kind));
    addRole(edit, Rule);
    edit->installEventFilter(this);
}

void TControlEvents::watchPageClick(QWidget *page)
{
    addRole(page, Page);
    page->installEventFilter(this);
}

TInputRule::Kind TControlEvents::exitRule(const QWidget *edit)
{
    return edit ? TInputRule::Kind(edit->property(kRule).toInt()) : TInputRule::None;
}

bool TControlEvents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if ((roles(watched) & Enter) && movesBetweenControls(static_cast<QFocusEvent *>(event)->reason()))
            TCreateView::ControlEnter(m_host, static_cast<QWidget *>(watched));
        break;
    case QEvent::FocusOut:
        if ((roles(watched) & Rule) && !TCreateView::ruleRejecting()
            && movesBetweenControls(static_cast<QFocusEvent *>(event)->reason())) {
            auto *edit = qobject_cast<QLineEdit *>(watched);
            if (edit)
                scheduleExitRule(edit, exitRule(edit));
        }
        break;
    case QEvent::MouseButtonPress:
        // A click into the control that already has the focus is entering it too.
        if (roles(watched) & Enter)
            TCreateView::ControlEnter(m_host, static_cast<QWidget *>(watched));
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if ((roles(watched) & Page) && mouse->button() == Qt::LeftButton
            && widget->rect().contains(mouse->position().toPoint()))
            TCreateView::PageClick(m_host, widget);
        break;
    }
    default:
        break;
    }
    return false;
}

// The rule runs once the focus change is complete: its message box must not
// open in the middle of Qt's focus handling. Save lets pending events run
// before it reads InputValid, so the rule has run by then.
void TControlEvents::scheduleExitRule(QLineEdit *edit, TInputRule::Kind kind)
{
    if (edit->property(kRulePending).toBool())
        return;
    edit->setProperty(kRulePending, true);
    TViewHost *host = m_host;
    QMetaObject::invokeMethod(
        edit,
        [edit, kind, host] {
            edit->setProperty(kRulePending, false);
            if (!edit->isVisible())
                return;
            ErrorGuard::run([edit, kind, host] { TCreateView::runExitRule(host, edit, kind); });
        },
        Qt::QueuedConnection);
}
