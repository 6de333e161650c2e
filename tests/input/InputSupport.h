#pragma once
#include "InstallationTree.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class TFrmChild;
class TFrmMain;

// What the input tests share: the area's installation, the main window shown
// and active on the area's desktop, and input sent as the window system
// delivers it.
namespace InputSupport {

// A tree with the area's form kind (lists, a date, edits with rules).
std::unique_ptr<InstallationTree> installation();
// A saved data file of that kind in the tree's data folder: 处方药, a stored
// 其他 on the pick-only 广告类别, 电视, the date 2027-01-04.
QString writeSavedFile(const InstallationTree &tree, const QString &name);

// The main window of the tree, shown, activated by the window manager.
std::unique_ptr<TFrmMain> showActive(const InstallationTree &tree);
// The view's control of that name in the document window.
QWidget *control(const TFrmChild *child, const QString &name);
// The view's control that widget is part of (an editable list's line edit
// belongs to its list); nullptr outside the view.
QWidget *viewControlOf(const TFrmChild *child, QWidget *widget);
// The name of the view's control that has the keyboard focus, if any.
QString focusedControl(const TFrmChild *child);

// A click with the left button at at (the centre when null) of widget.
void click(QWidget *widget, QPoint at = QPoint());
// Types text into widget key by key, any script, as the keyboard delivers it.
void typeText(QWidget *widget, const QString &text);
// One notch of the wheel (delta 120 toward the screen, -120 toward the user)
// over the middle of widget (or at a point of it), through the window system's
// queue: the event is spontaneous, as a real wheel's is.
void turnWheel(QWidget *over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint at = QPoint());
// Runs handler once a message box is shown and exposed; polls until then.
void whenBoxShown(const std::function<void(QMessageBox *)> &handler);
// Presses key on the box as a user who has read it would: after the time
// it takes to see it.
void pressAfterReading(QMessageBox *box, int key);

} // namespace InputSupport
