#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a program as a child process: the moments it printed the lines
// "exposed" (its window is on screen) and "shown" (painted), the moment it
// ended, and its peak resident memory over its life (as the kernel reports it
// when the child is reaped). Its standard error goes to errorFile, which is
// kept for a failed run.
struct ChildRun {
    double exposedMs = -1;
    double shownMs = -1;
    double endedMs = -1;
    long peakKb = -1;
    bool ok = false;

    static ChildRun run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                        const QString &errorFile);
};
