#pragma once
#include <QFont>

class QWidget;

// The look the programs' dialogs share.
class TDialogLook {
public:
    // 宋体 at 13 pixels, the dialogs' font.
    static QFont songFont();
    // Puts a window in the middle of the desktop's work area; call when it is
    // about to show, once its size is known.
    static void centreOnDesktop(QWidget *window);
};
