/*
 * Plays peers that burden a Unix socket endpoint and prints what became of them as lines on
 * standard output. flood sends and reads in turn and counts the answers, mute and stream send
 * without reading, and idle holds many silent connections. All of them connect through connectTo,
 * which ends the process with code 2 on failure; too few arguments also give 2. Otherwise the exit
 * code is 0 and the printed line carries the outcome.
 */
#include "PeerModes.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Serves both as the send time-out and as flood's deadline. Keep it at 1000 or more: connectTo
// divides it down to whole seconds, and a time-out of zero means none at all.
constexpr int GiveUpMs = 20000;
// How long a peer that has sent everything waits for the endpoint to end the
// connection: well below the endpoint's idle time-out, which would end it too.
constexpr int DropWaitMs = 3000;

int connectTo(const char *path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds, into a zeroed structure, keeps the path
    // null-terminated.
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        std::perror("connect");
        std::exit(2);
    }
    timeval timeout{GiveUpMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// True when the other end has ended the connection (within waitMs).
bool endedByPeer(int fd, int waitMs)
{
    // POLLIN is not asked for, so unread answers do not count as an end; POLLHUP and POLLERR are
    // reported unasked. A waitMs of 0 only looks at the present state.
    pollfd entry{fd, POLLRDHUP, 0};
    return ::poll(&entry, 1, waitMs) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

enum class Sent { All, Dropped, Stuck };

// Sends all bytes: Dropped when the peer ended the connection, Stuck when it
// took nothing for the send time-out.
Sent sendAll(int fd, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to an ended connection into an error; SIGPIPE would otherwise
        // kill the process before it could report.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Sent::Stuck;
        else
            return Sent::Dropped;
    }
    return Sent::All;
}

int sayWhetherDropped(int fd, Sent sent)
{
    // Having sent everything does not show that the peer took it, as the kernel buffers data, so
    // only that case waits for the connection to end.
    const bool dropped = sent == Sent::Dropped || (sent == Sent::All && endedByPeer(fd, DropWaitMs));
    std::printf("%s\n", dropped ? "DROPPED" : sent == Sent::Stuck ? "STUCK" : "KEPT");
    std::fflush(stdout);
    return 0;
}

// Each copy gains a line end: PING 200000 times makes 200000 * 5 = 1000000 bytes, reserved in one
// go.
std::string repeated(const std::string &line, long count)
{
    std::string bytes;
    bytes.reserve(size_t(count) * (line.size() + 1));
    for (long i = 0; i < count; ++i)
        bytes += line + '\n';
    return bytes;
}

} // namespace

int PeerModes::flood(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    const int fd = connectTo(argv[2]);
    const long count = std::atol(argv[3]);
    const std::string bytes = repeated(argv[4], count);
    size_t sent = 0;
    std::string answers;
    long answered = 0, ok = 0, busy = 0, other = 0;
    bool dropped = false;
    const long long deadline = nowMs() + GiveUpMs;
    while (answered < count && !dropped && nowMs() < deadline) {
        // POLLOUT is asked for only while bytes remain; a writable socket would otherwise make
        // poll return at once on every turn. The 200 ms wait lets the loop look at the deadline
        // even when nothing happens.
        pollfd entry{fd, short(POLLIN | (sent < bytes.size() ? POLLOUT : 0)), 0};
        if (::poll(&entry, 1, 200) <= 0)
            continue;
        if ((entry.revents & POLLOUT) && sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += size_t(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                dropped = true;
        }
        if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                dropped = true;
            if (n > 0)
                answers.append(chunk, size_t(n));
            size_t end;
            // A chunk may end inside an answer; the rest stays in answers until its line end
            // arrives.
            while ((end = answers.find('\n')) != std::string::npos) {
                const std::string answer = answers.substr(0, end);
                answers.erase(0, end + 1);
                ++answered;
                ok += answer == "OK";
                busy += answer == "BUSY";
                other += answer != "OK" && answer != "BUSY";
            }
        }
    }
    std::printf("RESULT %ld %ld %ld %d\n", ok, busy, other, dropped ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

int PeerModes::mute(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    const int fd = connectTo(argv[2]);
    return sayWhetherDropped(fd, sendAll(fd, repeated(argv[4], std::atol(argv[3]))));
}

int PeerModes::stream(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const int fd = connectTo(argv[2]);
    return sayWhetherDropped(fd, sendAll(fd, std::string(size_t(std::atol(argv[3])), 'x')));
}

int PeerModes::idle(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    std::vector<int> connections;
    const long count = std::atol(argv[3]);
    for (long i = 0; i < count; ++i)
        connections.push_back(connectTo(argv[2]));
    std::printf("OPENED %zu\n", connections.size());
    // Flushed before the hold, so that a reader of the output can act while the connections are
    // still held.
    std::fflush(stdout);
    const long long until = nowMs() + std::atol(argv[4]);
    while (nowMs() < until)
        ::usleep(20000);
    long closed = 0;
    // Looks without waiting, so only connections ended by now count. The loop closes none of them
    // itself, so an end seen here came from the other side.
    for (int fd : connections)
        closed += endedByPeer(fd, 0) ? 1 : 0;
    std::printf("CLOSED %ld\n", closed);
    std::fflush(stdout);
    return 0;
}
