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

private:
    QProcess m_server;
    QString m_display;
};
