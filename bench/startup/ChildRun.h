#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// One run of a program as a child process: the moments it printed the lines
// "exposed" (its window is on screen), "shown" (painted) and "settled" (the
// last paint before a quiet of SettledLine::QuietMs, which is taken off), the
// moment it ended, and its peak resident memory over its life (as the kernel
// reports it when the child is reaped). Its standard error goes to errorFile,
// which is kept for a failed run. With whenSettled, that runs once the child
// first settled and the child is then ended (SIGTERM) instead of ending itself.
struct ChildRun {
    double exposedMs = -1;
    double shownMs = -1;
    double settledMs = -1;
    double endedMs = -1;
    long peakKb = -1;
    bool ok = false;

    static ChildRun run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                        const QString &errorFile, const std::function<void()> &whenSettled = {});
};
