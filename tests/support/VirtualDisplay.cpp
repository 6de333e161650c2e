/*
 * Starts Xvfb and waits until it reports its display number, so the server accepts clients once
 * the constructor returns with a display; the destructor ends it.
 */
#include "VirtualDisplay.h"

#include <QStandardPaths>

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
    // The number may arrive in pieces, and its newline marks the end; "99\n" becomes ":99".
    while (!number.contains('\n') && m_server.waitForReadyRead(30000))
        number += m_server.readAllStandardOutput();
    if (!number.trimmed().isEmpty())
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

VirtualDisplay::~VirtualDisplay()
{
    m_server.terminate();
    // Also false when no server was started; kill() then does nothing.
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    m_server.waitForFinished();
}
