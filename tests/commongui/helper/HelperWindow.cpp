/*
 * Answers each close request in a fixed order: crash, wait, refuse while refusals are left, then
 * accept. Each answer is flushed at once, so a reader sees it while the process still runs.
 */
#include "HelperWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

HelperWindow::HelperWindow(int refusals, int delayMs, bool crashOnClose)
    : m_refusals(refusals), m_delayMs(delayMs), m_crashOnClose(crashOnClose)
{
}

void HelperWindow::closeEvent(QCloseEvent *event)
{
    if (m_crashOnClose)
        std::_Exit(3);
    if (m_delayMs > 0) {
        // The nested loop keeps the window handling events during the wait, which a sleep would
        // not.
        QEventLoop pause;
        QTimer::singleShot(m_delayMs, Qt::PreciseTimer, &pause, &QEventLoop::quit);
        pause.exec();
    }
    if (m_refusals > 0) {
        --m_refusals;
        std::printf("REFUSED\n");
        std::fflush(stdout);
        event->ignore();
        return;
    }
    std::printf("CLOSING\n");
    std::fflush(stdout);
    event->accept();
}
