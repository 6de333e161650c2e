#pragma once

class QWidget;

// The closing main window shrinks toward its centre while it disappears.
class TCollapseAnimation {
public:
    // Runs the animation and returns when it has finished; user input waits.
    static void Run(QWidget *window, int milliseconds = 500);
};
