/*
 * Brings up a private X server and then a window manager on it, and takes both down again with the
 * object. The order matters: the display number read from the server goes into the window
 * manager's environment. Each start step waits for a sign of readiness and, on failure, leaves a
 * reason in m_problem. The constructor then clears the display name, which is how a caller
 * recognises the failure.
 */
#include "VirtualDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int StartTimeoutMs = 20000;

// Asks politely first and kills after 5 seconds; the last wait makes sure the process is gone on
// return.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
}

} // namespace

VirtualDesktop::VirtualDesktop(const QString &scratchFolder, const QString &screen)
{
    if (!startServer(screen) || !startWindowManager(scratchFolder)) {
        m_display.clear();
        stop(m_windowManager);
        stop(m_server);
    }
}

VirtualDesktop::~VirtualDesktop()
{
    // The window manager is a client of the server, so it goes first.
    stop(m_windowManager);
    stop(m_server);
}

bool VirtualDesktop::startServer(const QString &screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_problem = QStringLiteral("Xvfb is not installed");
        return false;
    }
    // -displayfd 1: the server writes the display number it took to stdout
    // once it accepts connections.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    // Reads until the line is complete, as the number may come in pieces. The wait also fails when
    // the server exits, which ends the loop early.
    while (!number.contains('\n') && m_server.waitForReadyRead(StartTimeoutMs))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        m_problem = QStringLiteral("Xvfb did not start");
        return false;
    }
    // The output "99\n" becomes the display name ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool VirtualDesktop::startWindowManager(const QString &scratchFolder)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    if (openbox.isEmpty() || touch.isEmpty()) {
        m_problem = QStringLiteral("openbox is not installed");
        return false;
    }
    const QString home = scratchFolder + QStringLiteral("/wm-home");
    const QString ready = scratchFolder + QStringLiteral("/wm-ready");
    QDir().mkpath(home);
    // A marker left from an earlier start would end the wait below at once.
    QFile::remove(ready);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // A home of its own keeps the user's openbox settings out of the measurement.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    // The start-up command runs once openbox manages the screen.
    m_windowManager.start(openbox, {QStringLiteral("--startup"), touch + QLatin1Char(' ') + ready});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(ready) && waited.elapsed() < StartTimeoutMs
           && m_windowManager.state() != QProcess::NotRunning)
        QThread::msleep(10);
    if (!QFile::exists(ready)) {
        m_problem = QStringLiteral("openbox did not start");
        return false;
    }
    return true;
}
