#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>

// For benchmarks: prints the line "exposed" on standard output when the
// window system first shows the window on screen (mapped and exposed), before
// its first frame is painted. Header only, so that the benchmark's bare
// window measures the moment with the very same code as the programs.
class ExposedLine : public QObject {
public:
    explicit ExposedLine(QWidget *window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            std::fputs("exposed\n", stdout);
            std::fflush(stdout);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget *m_window;
};
