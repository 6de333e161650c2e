#pragma once
#include <QIcon>

// The programs' application icon, drawn from the installation's kelvo.svg at
// build time and carried as a resource in every size the desktop asks for.
class AppIcon {
public:
    static QIcon icon();
    // The sizes of it that windows carry: up to 64 pixels.
    static QIcon windowIcon();
    // Set once in a program's main, before its first window: every window
    // without an icon of its own (main windows, document windows, dialogs)
    // then shows it, and the desktop matches the windows to the launcher.
    static void apply();
};
