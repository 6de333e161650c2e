#pragma once
#include <QObject>

class QStatusBar;
class QWidget;
class QPoint;

// Shows in the status bar every tooltip that is about to appear anywhere in
// the program. Installed on the application.
class TStatusHint : public QObject {
    Q_OBJECT
public:
    explicit TStatusHint(QStatusBar *statusBar);
    ~TStatusHint() override;

    // The tooltip a widget would show at a point (tab and item tips included).
    static QString ToolTipAt(QWidget *widget, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStatusBar *m_statusBar;
};
