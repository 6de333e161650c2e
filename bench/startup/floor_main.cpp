// The floor of Kelvo's start-up: what any Qt program costs that shows a
// splash picture and then a maximised main window with Kelvo's Chinese menu
// bar (the same menus and items), its tool bar (the same buttons, text under
// where the pictures go) and a status bar, and nothing else. Prints the same
// lines at the same moments as Kelvo under KELVO_EXIT_WHEN_SHOWN=settled,
// through the same code, and quits.
#include "ExposedLine.h"
#include "SettledLine.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

namespace {

class FloorWindow : public QMainWindow {
public:
    FloorWindow()
    {
        struct Menu {
            const char *title;
            QStringList items;   // "" for a separator
        };
        const QList<Menu> menus{
            {"文件", {"新建(&N)", "打开(&O)", "保存", "另存为...", "最近打开文件列表", "", "提交广告申请", "", "打印", "",
                      "退出"}},
            {"编辑(&E)", {"撤消", "", "剪切", "复制", "粘贴", "删除"}},
            {"视图(&V)", {"工具栏(&T)", "导航栏(&B)", "状态栏(&S)", "文件夹", "", "下一页", "上一页", "顶部", "底部",
                          "向下滚动", "向上滚动", "", "居左", "居中", "居右"}},
            {"工具(&T)", {"在线更新", "", "查看日志...", "", "设置..."}},
            {"窗口", {"水平排列", "垂直排列", "层叠排列", "", "关闭当前窗口", "关闭所有窗口"}},
            {"帮助(&H)", {"", "使用说明", "关于"}},
        };
        for (const Menu &menu : menus) {
            QMenu *m = menuBar()->addMenu(QString::fromUtf8(menu.title));
            for (const QString &item : menu.items) {
                if (item.isEmpty())
                    m->addSeparator();
                else
                    m->addAction(item);
            }
        }
        QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
        bar->setMovable(false);
        bar->setIconSize(QSize(24, 24));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QStringList buttons{"新建", "打开", "保存", "打印", "", "剪切", "复制", "粘贴", "删除", "撤消", "",
                                  "通过Web提交", "通过EMail提交", "导出", "", "在线更新", "查看日志...", "设置...", "",
                                  "层叠排列", "水平排列", "垂直排列", "", "关于"};
        for (const QString &button : buttons) {
            if (button.isEmpty())
                bar->addSeparator();
            else
                bar->addAction(button);
        }
        statusBar()->showMessage(QStringLiteral("就绪"));
    }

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

// A picture the size of Kelvo's splash.
QPixmap splashPicture()
{
    QPixmap picture(441, 271);
    picture.fill(QColor(0x20, 0x50, 0x90));
    return picture;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QSplashScreen splash(splashPicture());
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FloorWindow window;
    ExposedLine exposed(&window);
    const SettledLine settled([&window] { QTimer::singleShot(0, &window, &QWidget::close); });
    window.showMaximized();
    splash.finish(&window);
    return app.exec();
}
