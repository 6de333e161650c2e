// Watches a program's start from outside, at the X server, so that any
// program is measured the same way, also one that reports nothing itself:
//   bench_startup_observer [--line LINE] <program> [arguments...]
// It starts the program, follows every window the program makes under the
// root (and their children) through the Damage extension, and prints one line
//   first <ms> settled <ms> peak <kB> line <ms>
// first: the first damage of any of its windows (its first paint); settled:
// the last damage before QuietMs without any; peak: the child's peak resident
// memory (wait4); line: when the child printed LINE on standard output (-1
// without --line or when it did not), for a cross-check with the child's own
// report. The child is ended (SIGTERM) once it settled and, with --line, said
// LINE or a second more passed. Times from just before the child's start.
// The child's standard error goes to $OBSERVER_ERRORS (else /dev/null).
// Exit status 0 when the child painted and settled, 1 otherwise.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double QuietMs = 400;
constexpr double LineGraceMs = 1000;
constexpr double TimeoutMs = 60000;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Observer {
public:
    bool connect()
    {
        m_x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_x))
            return false;
        const xcb_setup_t *setup = xcb_get_setup(m_x);
        m_mask = setup->resource_id_mask;
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_x, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        m_damageEvent = damage->first_event;
        free(xcb_damage_query_version_reply(m_x, xcb_damage_query_version(m_x, 1, 1), nullptr));
        // The windows already there are the window manager's and its clients':
        // windows from those clients (frames) are not the program's.
        m_others.insert(setup->resource_id_base);
        if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, m_root), nullptr)) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                m_others.insert(children[i] & ~m_mask);
            free(tree);
        }
        follow(m_root);
        xcb_flush(m_x);
        return true;
    }

    int fd() const { return xcb_get_file_descriptor(m_x); }

    // Takes every event waiting; the time of the last damage seen.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_x)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (!m_others.count(created->window & ~m_mask))
                    watch(created->window);
            } else if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
                const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                const double t = nowMs();
                if (firstMs < 0)
                    firstMs = t;
                lastMs = t;
                // Emptied, so that the next drawing reports again.
                xcb_damage_subtract(m_x, damaged->damage, XCB_NONE, XCB_NONE);
            }
            // Errors (a window gone before it was watched, an input-only one) are dropped.
            free(event);
        }
        xcb_flush(m_x);
    }

    bool broken() { return xcb_connection_has_error(m_x) != 0; }

    double firstMs = -1;
    double lastMs = -1;

private:
    void follow(xcb_window_t window)
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, window, XCB_CW_EVENT_MASK, &mask);
    }

    void watch(xcb_window_t window)
    {
        if (!m_watched.insert(window).second)
            return;
        follow(window);
        xcb_damage_create(m_x, xcb_generate_id(m_x), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }

    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
    uint32_t m_mask = 0;
    uint8_t m_damageEvent = 0;
    std::set<uint32_t> m_others;
    std::set<xcb_window_t> m_watched;
};

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    std::string line;
    if (argc > 2 && std::strcmp(argv[1], "--line") == 0) {
        line = std::string(argv[2]) + "\n";
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_startup_observer [--line LINE] <program> [arguments...]\n");
        return 2;
    }
    Observer observer;
    if (!observer.connect()) {
        std::fprintf(stderr, "no X server with the Damage extension\n");
        return 2;
    }

    int out[2];
    if (pipe(out) != 0)
        return 2;
    const char *errors = std::getenv("OBSERVER_ERRORS");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors ? errors : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const double start = nowMs();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[first], &actions, nullptr, argv + first, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[first]);
        return 2;
    }

    std::string output;
    double lineMs = -1;
    bool outputOpen = true;
    bool settled = false;
    for (;;) {
        const double now = nowMs();
        if (now - start > TimeoutMs)
            break;
        const bool quiet = observer.lastMs >= 0 && now - observer.lastMs >= QuietMs;
        if (quiet) {
            settled = true;
            if (line.empty() || lineMs >= 0 || !outputOpen || now - observer.lastMs >= QuietMs + LineGraceMs)
                break;
        }
        int wait = 50;
        if (observer.lastMs >= 0 && !quiet)
            wait = int(observer.lastMs + QuietMs - now) + 1;
        pollfd p[2] = {{observer.fd(), POLLIN, 0}, {out[0], POLLIN, 0}};
        const int ready = poll(p, outputOpen ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR)
            break;
        // Damage first: a paint and a line read in the same wake-up keep their order.
        observer.drain();
        if (observer.broken())
            break;
        siginfo_t info{};
        if (!outputOpen && observer.lastMs < 0 && waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
            && info.si_pid == pid)
            break;   // ended without painting
        if (outputOpen && (p[1].revents & (POLLIN | POLLHUP))) {
            char buffer[4096];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, size_t(n));
                if (lineMs < 0 && !line.empty() && output.find(line) != std::string::npos)
                    lineMs = nowMs() - start;
            } else if (n == 0 || errno != EINTR) {
                // The child ended (or closed its output): nothing more will paint.
                outputOpen = false;
                if (observer.lastMs >= 0) {
                    settled = true;
                    break;
                }
            }
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    close(out[0]);
    const double firstMs = observer.firstMs >= 0 ? observer.firstMs - start : -1;
    const double settledMs = settled ? observer.lastMs - start : -1;
    std::printf("first %.2f settled %.2f peak %ld line %.2f\n", firstMs, settledMs, usage.ru_maxrss, lineMs);
    return firstMs >= 0 && settled ? 0 : 1;
}
