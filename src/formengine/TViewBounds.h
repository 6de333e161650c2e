#pragma once
#include <QString>

struct TViewStruct;

// What a view template may ask for. A real form has a few hundred controls on
// pages of about 640 x 903 pixels; a template far beyond that would exhaust
// the stack while painting, take gigabytes for its pages or overflow the
// positions, so it is refused as a bad template is.
class TViewBounds {
public:
    static constexpr int MaxControls = 5000;
    // Width and height of any control, pages included.
    static constexpr int MaxSize = 4000;
    // Left and top, either way from the panel's origin.
    static constexpr int MaxPosition = 1000000;

    // Throws KelvoError naming the control and the bound it breaks.
    static void Check(const TViewStruct &record, const QString &describedElement);
    static void CheckCount(int count);
};
