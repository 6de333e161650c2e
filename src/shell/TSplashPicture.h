#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>

// The built-in picture of the splash and About windows. A build tool draws
// it in code and the program carries its pixels as a resource; the program
// draws it itself only when the resource is missing.
class TSplashPicture {
public:
    static constexpr int Width = 441;
    static constexpr int Height = 271;
    // The resource: Width x Height pixels of StoredFormat, row after row.
    static constexpr const char *ResourcePath = ":/kelvo/splash.rgb32";
    static constexpr QImage::Format StoredFormat = QImage::Format_RGB32;

    // The picture; the stored pixels themselves where possible, not a copy.
    static QImage Picture();
    // Draws the picture in code: the splash's with the version under the
    // name; the About window's without it, since its label shows the version.
    enum class Variant { Splash, About };
    static QImage Draw(Variant variant = Variant::Splash);
    // The About window's built-in picture.
    static QImage AboutPicture();
    // The product's name and the version the splash shows.
    static QString Name();
    static QString VersionLine();
};
