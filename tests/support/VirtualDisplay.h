#pragma once
#include <QProcess>
#include <QString>

// A virtual X server of its own for one test, on a display number it picks
// itself. Invalid (display() empty) where Xvfb is not installed.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    QString display() const { return m_display; }
    // Starts openbox on the display, for tests whose input goes through a
    // window manager (activation, focus); false when it did not come up.
    bool startWindowManager(const QString &scratchFolder);

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};
