#include "TUpdateCheck.h"

#include "Platform.h"
#include "ShellRun.h"
#include "UpdateMarker.h"
#include "UpdaterIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

TUpdateCheck::TUpdateCheck(const QString &updatePath, QObject *parent)
    : QObject(parent)
    , m_updatePath(updatePath)
{
    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(IntervalMs());
    connect(TimerUpdate, &QTimer::timeout, this, &TUpdateCheck::TimerUpdateTimer);
    TimerUpdate->start();
}

int TUpdateCheck::IntervalMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KELVO_UPDATE_INTERVAL_MS", &ok);
    // An unset, non-numeric, zero or negative value gives the default; 500 gives half a second.
    return ok && ms > 0 ? ms : DefaultIntervalMs;
}

QString TUpdateCheck::UpdaterProgram() const
{
    return QDir(m_updatePath).filePath(UpdaterIdentity::UpdaterProgram());
}

void TUpdateCheck::RemoveMarker()
{
    // One that cannot be deleted stays: the first tick then stops the checks.
    UpdateMarker::remove(m_updatePath);
}

void TUpdateCheck::TimerUpdateTimer()
{
    if (UpdateMarker::exists(m_updatePath)) {
        TimerUpdate->stop();
        return;
    }
    if (Platform::instance().findWindow(UpdaterIdentity::WindowClass(), UpdaterIdentity::WindowTitle()))
        return;
    // The system's package manager updates a tree this user cannot write;
    // the updater could only fail there, every three minutes.
    if (!CanUpdateTree()) {
        TimerUpdate->stop();
        return;
    }
    StartUpdater({QStringLiteral("Param")});
}

bool TUpdateCheck::CanUpdateTree() const
{
    const QFileInfo folder(m_updatePath);
    QDir root(folder.absoluteFilePath());
    root.cdUp();
    return folder.isWritable() && QFileInfo(root.absolutePath()).isWritable();
}

void TUpdateCheck::UpdateExecute()
{
    StartUpdater({});
}

void TUpdateCheck::StartUpdater(const QStringList &arguments)
{
    // A missing updater or a failed start goes unnoticed.
    ShellRun::startProgram(UpdaterProgram(), arguments, m_updatePath);
}
