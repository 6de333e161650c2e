#pragma once

class QPainter;
class QStyle;
class QStyleOptionTabWidgetFrame;
class QStyleOptionToolBar;
class QWidget;

// For start-up time only: the main window's toolbar band and the frame of its
// tab pages as Fusion draws them, to the same pixels, with fills only. Fusion
// draws their long edges as translucent lines, and Qt blends each such line
// on its global thread pool a few pixels per task, so the first frame would
// start that pool and wait for it. Measured on X with a window manager, the
// start-up takes 6–10 % longer without these fills. Each function returns
// false, having drawn nothing, where the shape is not one it knows; the
// caller then lets Fusion draw.
class TFusionFills {
public:
    // A horizontal band at the top of a main window, the last or only one of its line.
    static bool drawToolBarBand(const QStyle *fusion, const QStyleOptionToolBar &band, QPainter *painter,
                                const QWidget *widget);
    static bool drawTabPageFrame(const QStyle *fusion, const QStyleOptionTabWidgetFrame &frame, QPainter *painter,
                                 const QWidget *widget);
};
