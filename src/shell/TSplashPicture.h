#pragma once
#include <QPixmap>

// The built-in picture of the splash and About windows, drawn in code.
class TSplashPicture {
public:
    static constexpr int Width = 441;
    static constexpr int Height = 271;

    static QPixmap Render();
    // The picture inside a one-pixel black frame.
    static QPixmap RenderFramed();
};
