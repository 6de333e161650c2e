#pragma once
#include "TInputRule.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;
class TViewHost;

// The run-time handlers of one view: its controls' changes, focus, page
// clicks and input rules, and the state of the rules. One per content panel,
// owned by it; it reports to the view's host (none: it marks nothing) and
// records the rules' verdicts in the panel's data.
class TControlEvents : public QObject {
    Q_OBJECT
public:
    // The panel's handlers, created on first use.
    static TControlEvents *forPanel(QWidget *panel);

    // The document the view belongs to; null for a view without one.
    TViewHost *host() const { return m_host; }
    void setHost(TViewHost *host) { m_host = host; }

    // The sender's signal is a change of the control by its user.
    template <typename Sender, typename Signal>
    void watchChange(QWidget *control, Sender *sender, Signal signal)
    {
        const QPointer<TControlEvents> self(this);
        QObject::connect(sender, signal, control, [self, control] {
            if (self)
                self->guardedChange(control);
        });
    }
    void watchEnter(QWidget *control);
    void watchExitRule(QLineEdit *edit, TInputRule::Kind kind);
    void watchPageClick(QWidget *page);

    // The rule chosen for an edit; None for any other widget.
    static TInputRule::Kind exitRule(const QWidget *edit);

    // A control's value changed: the document becomes modified.
    void ControlChange(QWidget *sender);
    // An input control took the focus: the navigation keys go to it.
    void ControlEnter(QWidget *sender);
    // A page was clicked: the navigation keys page the view.
    void PageClick(QWidget *sender);
    // Checks the edit's text by the rule; a rejected text brings the
    // message and the focus back (an over-long one is emptied). The verdict
    // is the field's in the panel's data.
    void runExitRule(QLineEdit *edit, TInputRule::Kind kind);
    // Runs at once the rules of the edits just left, which otherwise run
    // once the focus change is complete: Save judges the field it leaves.
    void runPendingRules();
    // True while a rejected edit's message is shown and its focus restored.
    bool ruleRejecting() const { return m_rejecting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TControlEvents(QWidget *panel);
    void guardedChange(QWidget *control);
    void scheduleExitRule(QLineEdit *edit);
    void runPendingRule(QLineEdit *edit);

    QWidget *m_panel;
    TViewHost *m_host = nullptr;
    bool m_rejecting = false;
    QList<QPointer<QLineEdit>> m_pending;
};
