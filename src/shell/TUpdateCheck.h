#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

// The main program's side of online updates: every three minutes it starts
// the updater in checking mode, unless the user asked for no more prompts
// (the marker file in the update folder) or an updater is running already,
// and never for an installation the user cannot write; the menu command
// starts it with its window open.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 180000;

    // The timer runs from here on.
    explicit TUpdateCheck(const QString &updatePath, QObject *parent = nullptr);

    QTimer *TimerUpdate = nullptr;

    // When the main window is first shown: a "不再提示" lasts until the
    // program's next start.
    void RemoveMarker();
    void TimerUpdateTimer();
    void UpdateExecute();

    // 180000 ms, or the milliseconds in KELVO_UPDATE_INTERVAL_MS.
    static int IntervalMs();
    QString UpdaterProgram() const;
    // This user may change the installation (the update folder and the
    // folder above it); the system's package manager keeps one that is not.
    bool CanUpdateTree() const;

private:
    void StartUpdater(const QStringList &arguments);

    QString m_updatePath;
};
