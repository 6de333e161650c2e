#pragma once
#include "TInputRule.h"

#include <QObject>

class QLineEdit;
class QWidget;
class TViewHost;

// Routes the focus and mouse events of a view's controls to the view's
// handlers. One per content panel, owned by it; it knows the view's host, so
// the handlers need nothing of the builder.
class TControlEvents : public QObject {
    Q_OBJECT
public:
    // The panel's router, created on first use.
    static TControlEvents *forPanel(QWidget *panel);

    // The document the view belongs to; null for a view without one.
    TViewHost *host() const { return m_host; }
    void setHost(TViewHost *host) { m_host = host; }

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

    TViewHost *m_host = nullptr;
};
