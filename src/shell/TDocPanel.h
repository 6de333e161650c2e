#pragma once
#include <QWidget>

// The white content panel of a document window. The view builder places the
// form's pages and controls on it at absolute positions; the panel keeps its
// own size at the extent of its children (right and bottom edges), so the
// scroll range always covers the whole form.
class TDocPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDocPanel(QWidget *parent = nullptr);

    // Recomputes the size from the children now; while the panel is hidden
    // (the view builder hides it while it places thousands of controls) the
    // fit waits until it is shown again, so a build fits once.
    void FitToContents();
    void setVisible(bool visible) override;

signals:
    void geometryChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_fitting = false;
    bool m_fitPending = false;
};
