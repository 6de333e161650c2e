// An empty main window that quits once it has been shown and painted. Built
// with BENCH_ONE_WORD, its menu bar holds one menu, "File".
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>

namespace {

class BareWindow : public QMainWindow {
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                close();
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
    window.setWindowTitle(QStringLiteral("Velmarin"));
#ifdef BENCH_ONE_WORD
    window.menuBar()->addMenu(QStringLiteral("File"));
#endif
    window.showMaximized();
    return app.exec();
}
