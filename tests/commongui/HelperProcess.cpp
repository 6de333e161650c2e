/*
 * Starts the helper program, reads its output line by line within a time limit and stops it. Call
 * start first; a helper still running at destruction is killed. Its error output goes to the
 * test's own.
 */
#include "HelperProcess.h"

#include <QDeadlineTimer>

HelperProcess::~HelperProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool HelperProcess::start(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(KELVO_COMMONGUI_HELPER), arguments);
    return m_process.waitForStarted(10000);
}

QString HelperProcess::nextLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            break;
        // Waits at least 1 ms, as a value of -1 would mean waiting without a limit.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    if (!m_process.canReadLine())
        return QString();
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

bool HelperProcess::waitForExit(int timeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

void HelperProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}
