#pragma once

class QWidget;

// Closing the main window ends the program: every other window of it (the
// log viewer, a message box, a file dialog) is closed first, so that none is
// left on screen, or invisible, holding the process and its lock.
class TCloseAll {
public:
    // Closes every visible top-level window but mainWindow; false when one
    // of them refused, and then the main window should stay.
    static bool CloseOtherWindows(const QWidget *mainWindow);
};
