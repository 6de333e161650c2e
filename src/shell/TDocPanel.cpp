/*
 * Keeps a panel sized to the extent of its child widgets. Adding a child makes the panel its event
 * filter, so a later move or resize of that child leads back to FitToContents(), as removing a
 * child does. While the panel is hidden the fit is only noted, and setVisible() carries it out.
 * The panel's own moves and resizes are announced through geometryChanged.
 */
#include "TDocPanel.h"

#include <QChildEvent>
#include <QPalette>

TDocPanel::TDocPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(0, 0);
}

void TDocPanel::FitToContents()
{
    // resize() below can come back here through resizeEvent(); the flag ends that recursion.
    if (m_fitting)
        return;
    if (isHidden()) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    int right = 0;
    int bottom = 0;
    for (QObject *object : children()) {
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || w->isWindow())
            continue;
        const QRect g = w->geometry();
        // Summed because QRect::right() is one less: a child at x 10, 200 wide, gives 210.
        right = qMax(right, g.x() + g.width());
        bottom = qMax(bottom, g.y() + g.height());
    }
    // The builder may set the height to the last page's bottom itself; never
    // shrink below what it asked for in that direction.
    bottom = qMax(bottom, minimumHeight());
    if (size() != QSize(right, bottom)) {
        m_fitting = true;
        resize(right, bottom);
        m_fitting = false;
    }
}

void TDocPanel::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Must follow the base call: while isHidden() holds, the fit would only be put off again.
    if (visible && m_fitPending)
        FitToContents();
}

bool TDocPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            w->installEventFilter(this);
        FitToContents();
        break;
    case QEvent::ChildRemoved:
        FitToContents();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TDocPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->parent() == this
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        FitToContents();
    return QWidget::eventFilter(watched, event);
}

void TDocPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit geometryChanged();
}

void TDocPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fitting)
        FitToContents();
    emit geometryChanged();
}
