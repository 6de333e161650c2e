#include "TControlEvents.h"

#include "ControlTag.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TDatePicker.h"
#include "TFormData.h"
#include "TRadioGroup.h"
#include "TViewBinding.h"
#include "TViewHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kRoles = "kelvoEvents";
constexpr const char *kRule = "kelvoRule";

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

// Kinds whose change marks the document modified.
bool marksModified(QWidget *sender)
{
    return qobject_cast<QLineEdit *>(sender) || qobject_cast<QPlainTextEdit *>(sender)
        || qobject_cast<QCheckBox *>(sender) || qobject_cast<TRadioGroup *>(sender)
        || qobject_cast<QComboBox *>(sender) || qobject_cast<TDatePicker *>(sender)
        || qobject_cast<QListWidget *>(sender);
}

} // namespace

TControlEvents::TControlEvents(QWidget *panel) : QObject(panel), m_panel(panel)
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

// Handlers run from signals, where no error may escape into Qt.
void TControlEvents::guardedChange(QWidget *control)
{
    ErrorGuard::run([this, control] { ControlChange(control); });
}

void TControlEvents::ControlChange(QWidget *sender)
{
    if (m_host && marksModified(sender))
        m_host->viewChanged();
}

void TControlEvents::ControlEnter(QWidget *)
{
    if (m_host)
        m_host->setPageKeys(false);
}

void TControlEvents::PageClick(QWidget *)
{
    if (m_host)
        m_host->setPageKeys(true);
}

void TControlEvents::runExitRule(QLineEdit *edit, TInputRule::Kind kind)
{
    if (!edit)
        return;
    TFormData &data = TViewBinding::forPanel(m_panel)->data();
    const int tag = controlTag(edit);
    const TInputRule::Verdict verdict = TInputRule::check(kind, edit->text(), tag);
    data.setValid(tag, verdict.accepted);
    if (verdict.accepted)
        return;
    const QPointer<QLineEdit> alive(edit);
    const QPointer<TControlEvents> self(this);
    // Until the focus is back, leaving other controls runs no rule.
    m_rejecting = true;
    try {
        Dialogs::message(verdict.message);
    } catch (...) {
        if (self)
            m_rejecting = false;
        throw;
    }
    if (!self)
        return;
    if (alive) {
        if (verdict.emptyEdit)
            edit->clear();
        edit->setFocus(Qt::OtherFocusReason);
    }
    if (self)
        m_rejecting = false;
}

bool TControlEvents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if ((roles(watched) & Enter) && movesBetweenControls(static_cast<QFocusEvent *>(event)->reason()))
            ControlEnter(static_cast<QWidget *>(watched));
        break;
    case QEvent::FocusOut:
        if ((roles(watched) & Rule) && !m_rejecting
            && movesBetweenControls(static_cast<QFocusEvent *>(event)->reason())) {
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                scheduleExitRule(edit);
        }
        break;
    case QEvent::MouseButtonPress:
        // A click into the control that already has the focus is entering it too.
        if (roles(watched) & Enter)
            ControlEnter(static_cast<QWidget *>(watched));
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if ((roles(watched) & Page) && mouse->button() == Qt::LeftButton
            && widget->rect().contains(mouse->position().toPoint()))
            PageClick(widget);
        break;
    }
    default:
        break;
    }
    return false;
}

// The rule runs once the focus change is complete: its message box must not
// open in the middle of Qt's focus handling.
void TControlEvents::scheduleExitRule(QLineEdit *edit)
{
    if (m_pending.contains(edit))
        return;
    m_pending.append(edit);
    const QPointer<TControlEvents> self(this);
    QMetaObject::invokeMethod(
        edit,
        [self, edit] {
            if (self)
                self->runPendingRule(edit);
        },
        Qt::QueuedConnection);
}

void TControlEvents::runPendingRule(QLineEdit *edit)
{
    if (!m_pending.removeOne(edit))
        return;
    if (!edit->isVisible())
        return;
    ErrorGuard::run([this, edit] { runExitRule(edit, exitRule(edit)); });
}

void TControlEvents::runPendingRules()
{
    while (!m_pending.isEmpty()) {
        const QPointer<QLineEdit> edit = m_pending.first();
        if (!edit) {
            m_pending.removeFirst();
            continue;
        }
        runPendingRule(edit);
    }
}
