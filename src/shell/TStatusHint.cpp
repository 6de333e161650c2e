/*
 * Filters the events of the whole application and, when a tooltip is requested, looks up its text
 * with ToolTipAt() and shows it as a status bar message. The event is passed on, so the widget can
 * still show its tooltip.
 */
#include "TStatusHint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStatusBar>
#include <QTabBar>

TStatusHint::TStatusHint(QStatusBar *statusBar)
    : QObject(statusBar)
    , m_statusBar(statusBar)
{
    qApp->installEventFilter(this);
}

TStatusHint::~TStatusHint()
{
    // qApp is null once the application object is gone, which a status bar's child may outlive.
    if (qApp)
        qApp->removeEventFilter(this);
}

QString TStatusHint::ToolTipAt(QWidget *widget, const QPoint &pos)
{
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        const int tab = tabs->tabAt(pos);
        if (tab >= 0 && !tabs->tabToolTip(tab).isEmpty())
            return tabs->tabToolTip(tab);
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget())) {
        // Item views get the request on their viewport, and indexAt() expects viewport
        // coordinates, which pos then has.
        if (view->viewport() == widget) {
            const QModelIndex index = view->indexAt(pos);
            const QString tip = index.data(Qt::ToolTipRole).toString();
            if (!tip.isEmpty())
                return tip;
        }
    }
    return widget->toolTip();
}

bool TStatusHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = ToolTipAt(static_cast<QWidget *>(watched), help->pos());
        if (!tip.isEmpty())
            m_statusBar->showMessage(tip);
    }
    return QObject::eventFilter(watched, event);
}
