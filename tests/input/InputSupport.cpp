/*
 * Sets up an installation and an active main window for a test, then finds controls in a document
 * window and sends them mouse, key and wheel input. Clicks and keys go to a widget through QTest,
 * while the wheel enters through the window system's queue and so needs a window already shown. A
 * modal box blocks the code that opens it, so whenBoxShown has to be called before that code; its
 * handler then runs inside the box's event loop.
 */
#include "InputSupport.h"

#include "MainWindowRun.h"
#include "TDocPanel.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TestFiles.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace InputSupport {

std::unique_ptr<InstallationTree> installation()
{
    auto tree = std::make_unique<InstallationTree>(InstallationTree::Folders);
    tree->copyIn(fixture(QStringLiteral("install")));
    return tree;
}

QString writeSavedFile(const InstallationTree &tree, const QString &name)
{
    const QString path = tree.data() + name;
    writeGbXml(path, QStringLiteral("<Session><AdvInfo><AdvName>乙</AdvName><Zip/><Phone/>"
                                    "<DrugClass>处方药</DrugClass><AdvClass>其他</AdvClass>"
                                    "<Medium>电视</Medium><ApplyDate>2027-01-04</ApplyDate>"
                                    "<MediumList>广播</MediumList><Note/></AdvInfo>"
                                    "<CheckDigit>x</CheckDigit></Session>"));
    return path;
}

std::unique_ptr<TFrmMain> showActive(const InstallationTree &tree)
{
    auto main = std::make_unique<TFrmMain>(MainWindowRun::sessionIn(tree));
    main->resize(1100, 900);
    main->show();
    main->activateWindow();
    // After ten seconds without activation the failure is recorded, but the window is still
    // returned and the caller goes on.
    if (!QTest::qWaitForWindowActive(main.get(), 10000))
        QTest::qFail("the window manager did not activate the main window", __FILE__, __LINE__);
    return main;
}

QWidget *control(const TFrmChild *child, const QString &name)
{
    return child->Panel->findChild<QWidget *>(name);
}

QWidget *viewControlOf(const TFrmChild *child, QWidget *widget)
{
    // Climbs until the parent is the panel: from a list's line edit to the list. A widget outside,
    // or the panel itself, runs out of parents and gives nullptr.
    while (widget && widget->parentWidget() != child->Panel)
        widget = widget->parentWidget();
    return widget;
}

QString focusedControl(const TFrmChild *child)
{
    const QWidget *control = viewControlOf(child, QApplication::focusWidget());
    return control ? control->objectName() : QString();
}

void click(QWidget *widget, QPoint at)
{
    // QPoint(0, 0) is the null point, so it means the centre and not the top left corner.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The text carries the character and the key code stays unknown, so characters without a
        // key of their own, such as 乙, can be typed.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void turnWheel(QWidget *over, int delta, Qt::KeyboardModifiers modifiers, QPoint at)
{
    QWindow *window = over->window()->windowHandle();
    const QPoint global = over->mapToGlobal(at.isNull() ? over->rect().center() : at);
    // The event takes its position relative to the top-level window, not to the widget.
    const QPointF local = window->mapFromGlobal(QPointF(global));
    QWindowSystemInterface::handleWheelEvent(window, local, QPointF(global), QPoint(), QPoint(0, delta), modifiers);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void whenBoxShown(const std::function<void(QMessageBox *)> &handler)
{
    QTimer::singleShot(10, qApp, [handler] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            // Each timer fires once, so the wait arms a new one every 10 ms, without an upper
            // limit.
            whenBoxShown(handler);
            return;
        }
        if (!QTest::qWaitForWindowExposed(box))
            QTest::qFail("the message box was not exposed", __FILE__, __LINE__);
        handler(box);
    });
}

void pressAfterReading(QMessageBox *box, int key)
{
    QPointer<QMessageBox> alive(box);
    QTest::qWait(600);
    // Events run during the wait, so the box may have been closed and deleted by now.
    if (!alive)
        return;
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != box)
        target = box;
    QTest::keyClick(target, Qt::Key(key));
}

} // namespace InputSupport
