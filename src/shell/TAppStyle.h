#pragma once
#include <QProxyStyle>

// The program's style: the platform's own, except for the few standard
// pictures the main window shows as it opens (the folders and files of the
// data-file tree, the overflow buttons of the menu bar and toolbar). Those are
// drawn in code like the commands' pictures: decoding the style's image files
// for them would cost more than building the rest of the window.
class TAppStyle : public QProxyStyle {
    Q_OBJECT
public:
    TAppStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
