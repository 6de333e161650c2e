#pragma once
#include <QProxyStyle>

// The program's style: the platform's own, except for
// - the few standard pictures the main window shows as it opens (the folders
//   and files of the data-file tree, the overflow buttons of the menu bar and
//   toolbar), drawn in code like the commands' pictures: decoding the style's
//   image files for them would cost more than building the rest of the window;
// - on Fusion, the main window's toolbar band and the frame of its tab pages,
//   drawn to the same pixels with fills only (TFusionFills).
class TAppStyle : public QProxyStyle {
    Q_OBJECT
public:
    TAppStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool isFusion() const;
};
