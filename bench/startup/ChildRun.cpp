/*
 * Spawns a program with its standard output on a pipe and times the marker lines as they arrive,
 * all against one clock read just before the spawn. A read loop runs until the pipe closes or
 * stays silent too long; the child is then reaped, which gives its end, memory and exit status. If
 * the pipe or the spawn fails, the result keeps its -1 figures and ok stays false.
 */
#include "ChildRun.h"
#include "SettledLine.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Given to each poll afresh, so it limits the silence between outputs, not the whole run.
constexpr int TimeoutMs = 60000;

// The monotonic clock is not moved by changes to the system time.
double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

ChildRun ChildRun::run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                       const QString &errorFile, const std::function<void()> &whenSettled)
{
    ChildRun result;
    int out[2];
    if (pipe(out) != 0)
        return result;

    // These lists own the bytes that argv and envp point into, so they must live until the spawn.
    QList<QByteArray> argBytes{program.toLocal8Bit()};
    for (const QString &a : arguments)
        argBytes << a.toLocal8Bit();
    QList<QByteArray> envBytes;
    for (const QString &e : env.toStringList())
        envBytes << e.toLocal8Bit();
    QList<char *> argv, envp;
    for (QByteArray &a : argBytes)
        argv << a.data();
    argv << nullptr;
    for (QByteArray &e : envBytes)
        envp << e.data();
    envp << nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in this order in the child: the pipe becomes standard output before its original
    // ends are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const QByteArray errorPath = errorFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    const double start = nowMs();
    pid_t pid = -1;
    // Returns an error number rather than setting errno, and does not search PATH for the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, read() would never report the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }

    QByteArray output;
    bool timedOut = false;
    bool ended = false;   // by this run, after whenSettled
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, TimeoutMs);
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, n);
        // Searches all output so far, as a line may be split between reads; the test for < 0 keeps
        // the first sighting.
        if (result.exposedMs < 0 && output.contains("exposed\n"))
            result.exposedMs = nowMs() - start;
        if (result.shownMs < 0 && output.contains("shown\n"))
            result.shownMs = nowMs() - start;
        if (result.settledMs < 0 && output.contains("settled\n")) {
            // The line comes only after the quiet: with a quiet of 300 ms, arrival at 900 would
            // give 600.
            result.settledMs = nowMs() - start - SettledLine::QuietMs;
            if (whenSettled) {
                // Runs while the child is still alive; the loop then reads on until the pipe
                // closes.
                whenSettled();
                ended = true;
                kill(pid, SIGTERM);
            }
        }
    }
    close(out[0]);
    // Without this the wait below could block on a hung child.
    if (timedOut)
        kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.endedMs = nowMs() - start;
    result.peakKb = usage.ru_maxrss;
    // A child ended by SIGTERM may die of a signal or catch it and exit with 0; both count.
    const bool endedWell = ended ? WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                                 : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.ok = !timedOut && result.shownMs >= 0 && endedWell;
    return result;
}
