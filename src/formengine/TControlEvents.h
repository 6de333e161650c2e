#pragma once
#include "TInputRule.h"

#include <QObject>

class QLineEdit;
class QWidget;

// Routes the focus and mouse events of a view's controls to the view's
// handlers. One per content panel, owned by it; the handlers themselves act on
// whichever document is active and need nothing of the builder.
class TControlEvents : public QObject {
    Q_OBJECT
public:
    // The panel's router, created on first use.
    static TControlEvents *forPanel(QWidget *panel);

    void watchEnter(QWidget *control);
    void watchExitRule(QLineEdit *edit, TInputRule::Kind kind);
    void watchPageClick(QWidget *page);

    // The rule chosen for an edit; None for any other widget.
    static TInputRule::Kind exitRule(const QWidget *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TControlEvents(QWidget *panel);
    void scheduleExitRule(QLineEdit *edit, TInputRule::Kind kind);
};
