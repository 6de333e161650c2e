// The yardstick: an empty 1024×768 main window, no attributes set. Like
// Kelvo under KELVO_EXIT_WHEN_SHOWN=settled, and through the same code, it
// prints "exposed" when the window system first shows the window (its first
// expose event), "shown" once it has been painted (its first paint event,
// then one turn of the event loop), "settled" when nothing has painted for a
// while after that, and quits.
#include "ExposedLine.h"
#include "SettledLine.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace {

class BareWindow : public QMainWindow {
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
            });
        }
        return QMainWindow::event(event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    ExposedLine exposed(&window);
    const SettledLine settled([&window] { QTimer::singleShot(0, &window, &QWidget::close); });
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
