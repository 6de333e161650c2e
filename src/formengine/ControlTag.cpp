/*
 * Stores a field number on a widget as a dynamic property, whose mere presence marks the widget as
 * a view control.
 */
#include "ControlTag.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kTagProperty = "tag";
}

void setControlTag(QWidget *control, int tag)
{
    control->setProperty(kTagProperty, tag);
}

int controlTag(const QWidget *control)
{
    // An unset property also converts to 0, so only isViewControl tells a control numbered 0 from
    // an ordinary widget.
    return control ? control->property(kTagProperty).toInt() : 0;
}

bool isViewControl(const QWidget *control)
{
    return control && control->property(kTagProperty).isValid();
}

QList<QWidget *> viewControls(const QWidget *panel)
{
    QList<QWidget *> controls;
    if (!panel)
        return controls;
    const QObjectList &children = panel->children();
    controls.reserve(children.size());
    for (QObject *child : children) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        if (isViewControl(widget))
            controls.append(widget);
    }
    return controls;
}
