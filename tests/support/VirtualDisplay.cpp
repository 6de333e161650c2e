/*
 * Runs an Xvfb server and, on request, an openbox window manager as child processes that live as
 * long as the object. The constructor has to obtain a display number first, because
 * startWindowManager() hands it to openbox through DISPLAY and returns false without it. The
 * destructor ends the window manager before the server it draws on.
 */
#include "VirtualDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return;
    // -displayfd 1: the server writes the display number it took to stdout.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    QByteArray number;
    // The number can arrive in pieces, so reading goes on to the newline; thirty silent seconds or
    // the server's exit also end it. Output "99\n" gives the display ":99".
    while (!number.contains('\n') && m_server.waitForReadyRead(30000))
        number += m_server.readAllStandardOutput();
    if (!number.trimmed().isEmpty())
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

bool VirtualDisplay::startWindowManager(const QString &scratchFolder)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    if (m_display.isEmpty() || openbox.isEmpty() || touch.isEmpty())
        return false;
    const QString home = scratchFolder + QStringLiteral("/wm-home");
    const QString ready = scratchFolder + QStringLiteral("/wm-ready");
    QDir().mkpath(home);
    // A file left by an earlier start would end the wait below before this openbox is up.
    QFile::remove(ready);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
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
    while (!QFile::exists(ready) && waited.elapsed() < 30000 && m_windowManager.state() != QProcess::NotRunning)
        QThread::msleep(10);
    return QFile::exists(ready);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(10000))
            m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
    // Where Xvfb was not found the server never started, and these calls return at once. Otherwise
    // it gets ten seconds to end by itself before it is killed.
    m_server.terminate();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    m_server.waitForFinished();
}
