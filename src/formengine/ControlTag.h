#pragma once
#include <QList>

class QWidget;

// The field number of a view control, kept on the control itself.
void setControlTag(QWidget *control, int tag);
// 0 for a widget that is not a view control.
int controlTag(const QWidget *control);
bool isViewControl(const QWidget *control);
// The view controls of a content panel, in creation order.
QList<QWidget *> viewControls(const QWidget *panel);
