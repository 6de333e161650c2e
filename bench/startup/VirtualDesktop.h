#pragma once
#include <QProcess>
#include <QString>

// An X server of its own (Xvfb, on a display number it picks) with a window
// manager (openbox) running on it, for as long as the object lives. Not
// running (display() empty) where either is not installed or did not start.
class VirtualDesktop {
public:
    VirtualDesktop(const QString &scratchFolder, const QString &screen);
    ~VirtualDesktop();

    QString display() const { return m_display; }
    // Why it is not running, when it is not.
    QString problem() const { return m_problem; }

private:
    bool startServer(const QString &screen);
    bool startWindowManager(const QString &scratchFolder);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_problem;
};
