#include "TCloseAll.h"

#include <QApplication>
#include <QWidget>

bool TCloseAll::CloseOtherWindows(const QWidget *mainWindow)
{
    // The newest (topmost) first: a modal window closes before the one it
    // was opened from.
    QWidgetList windows = QApplication::topLevelWidgets();
    bool allClosed = true;
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget *window = windows.at(i);
        if (window == mainWindow || !window->isVisible() || window->windowType() == Qt::Desktop)
            continue;
        // As by its close box: a dialog is rejected and its loop ends.
        if (!window->close() && window->isVisible())
            allClosed = false;
    }
    return allClosed;
}
