#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <functional>

// For benchmarks: prints the line "settled" on standard output when, after a
// first paint, no widget of the program has painted for QuietMs: the window
// stands as the user sees it. The line comes QuietMs after the last paint.
// Each later paint starts the wait again, so that the line comes once more
// after every change that paints. Header only, so that the benchmark's floor
// and bare windows measure the moment with the very same code as the programs.
class SettledLine : public QObject {
public:
    static constexpr int QuietMs = 400;

    // onSettled runs after each line (the programs close there when asked to).
    explicit SettledLine(std::function<void()> onSettled = {}) : m_onSettled(std::move(onSettled))
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(QuietMs);
        m_quiet.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_quiet, &QTimer::timeout, this, [this] {
            std::fputs("settled\n", stdout);
            std::fflush(stdout);
            if (m_onSettled)
                m_onSettled();
        });
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_quiet.start();
        return false;
    }

private:
    QTimer m_quiet;
    std::function<void()> m_onSettled;
};
