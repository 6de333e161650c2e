/*
 * Shrinks a window to a single pixel at its centre and holds the caller in a local event loop
 * until that is done; the old geometry is not restored.
 */
#include "TCollapseAnimation.h"

#include <QEventLoop>
#include <QPropertyAnimation>
#include <QWidget>

void TCollapseAnimation::Run(QWidget *window, int milliseconds)
{
    // With no duration the animation would finish inside start(), before the loop runs, and its
    // quit would be lost.
    if (!window->isVisible() || milliseconds <= 0)
        return;
    // A maximised window would ignore its new geometry.
    const QRect start = window->geometry();
    if (window->isMaximized() || window->isFullScreen()) {
        window->showNormal();
        window->setGeometry(start);
    }
    // The layout's minimum size would stop the shrinking early.
    window->setMinimumSize(1, 1);
    QPropertyAnimation animation(window, "geometry");
    animation.setDuration(milliseconds);
    animation.setStartValue(start);
    animation.setEndValue(QRect(start.center(), QSize(1, 1)));
    animation.setEasingCurve(QEasingCurve::InQuad);
    QEventLoop loop;
    QObject::connect(&animation, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
