/*
 * Runs a listening Unix-domain socket within the Qt event loop. listen() has bindPrivately() put
 * the socket file in place, notes the file's device and inode, and then starts a notifier. When
 * that fires, acceptPending() accepts until accept4() gives no more, gets a place from makeRoom()
 * and emits each connection as a LocalLineSocket. close() uses device and inode to tell its own
 * file from a successor's.
 */
#include "LocalLineServer.h"

#ifdef Q_OS_UNIX

#include "LocalLineSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int Backlog = 16;
// How long accepting rests when the process is out of descriptors.
constexpr int AcceptPauseMs = 200;

// A folder only this user can enter, as the runtime folder is.
bool isPrivateFolder(const QByteArray &folder)
{
    // A single right for group or others, as in mode 0710, is enough to fail, and so is a folder
    // that cannot be examined.
    struct stat info;
    return ::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

LocalLineServer::LocalLineServer(QObject *parent)
    : QObject(parent)
{
}

LocalLineServer::~LocalLineServer()
{
    close();
}

bool LocalLineServer::fail(const QString &what)
{
    // Reads errno, so it must be called before anything else can change it.
    m_error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool LocalLineServer::listen(const QString &path)
{
    close();
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return fail(QStringLiteral("socket"));
    if (!bindPrivately(descriptor, path) || ::listen(descriptor, Backlog) != 0) {
        // bindPrivately() clears m_error first and sets it when it fails, so an empty text here
        // means that ::listen() failed.
        if (m_error.isEmpty())
            fail(QStringLiteral("listen"));
        ::close(descriptor);
        return false;
    }
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        m_device = quint64(info.st_dev);
        m_inode = quint64(info.st_ino);
    }
    m_descriptor = descriptor;
    m_path = path;
    m_error.clear();
    m_notifier = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalLineServer::acceptPending);
    return true;
}

// Nobody else may reach the socket, even for a moment, whatever the umask:
// in a folder that is not private it comes to life in a private folder of
// its own, with the user's rights only, and is then moved into place.
bool LocalLineServer::bindPrivately(int descriptor, const QString &path)
{
    m_error.clear();
    const QByteArray target = QFile::encodeName(path);
    sockaddr_un address;
    if (!LocalLineSocket::fillAddress(target, address)) {
        // No system call has failed here, so errno is set by hand for fail() to report.
        errno = ENAMETOOLONG;
        return fail(QStringLiteral("bind"));
    }
    // Nobody else can enter such a folder, so the moment between bind() and chmod() is not
    // exposed.
    if (isPrivateFolder(QFile::encodeName(QFileInfo(path).absolutePath()))) {
        if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            return fail(QStringLiteral("bind"));
        if (::chmod(target.constData(), S_IRUSR | S_IWUSR) != 0) {
            fail(QStringLiteral("chmod"));
            ::unlink(target.constData());
            return false;
        }
        return true;
    }
    // Lies beside the target because rename() works only within one file system. mkdtemp() fills
    // in the XXXXXX in place and creates the folder with mode 0700.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.kelvo-XXXXXX"));
    if (!::mkdtemp(folder.data()))
        return fail(QStringLiteral("mkdtemp"));
    const QByteArray staging = folder + "/s";
    bool bound = false;
    if (!LocalLineSocket::fillAddress(staging, address)) {
        errno = ENAMETOOLONG;
        fail(QStringLiteral("bind"));
    } else if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        fail(QStringLiteral("bind"));
    } else if (::chmod(staging.constData(), S_IRUSR | S_IWUSR) != 0) {
        fail(QStringLiteral("chmod"));
    } else if (::rename(staging.constData(), target.constData()) != 0) {
        fail(QStringLiteral("rename"));
    } else {
        bound = true;
    }
    ::unlink(staging.constData());
    ::rmdir(folder.constData());
    // After a successful rename the staging name is already gone; after a failure the unlink
    // clears it, so that the folder can be removed.
    return bound;
}

void LocalLineServer::close()
{
    if (m_descriptor < 0)
        return;
    // The notifier goes before the descriptor it watches, whose number the system may hand out
    // again.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    // Only our own socket file: a newer endpoint may have replaced it.
    const QByteArray name = QFile::encodeName(m_path);
    struct stat info;
    if (::stat(name.constData(), &info) == 0 && quint64(info.st_dev) == m_device
        && quint64(info.st_ino) == m_inode)
        ::unlink(name.constData());
    m_path.clear();
}

void LocalLineServer::setLimits(int maxConnections, int idleTimeoutMs)
{
    // With a limit of 0 makeRoom() would turn every connection away, so at least 1 is kept.
    m_maxConnections = qMax(1, maxConnections);
    m_idleTimeoutMs = qMax(0, idleTimeoutMs);
}

int LocalLineServer::connectionCount() const
{
    int count = 0;
    // The list may still hold deleted or disconnected entries, which go only at the next
    // makeRoom().
    for (const QPointer<LocalLineSocket> &connection : m_connections)
        count += connection && connection->isConnected() ? 1 : 0;
    return count;
}

void LocalLineServer::acceptPending()
{
    // Tested on each round because a slot of newConnection may call close().
    while (m_descriptor >= 0) {
        const int connection = ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors the listener stays readable: without a rest
            // the event loop would spin on it.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            return;
        }
        if (!makeRoom()) {
            ::close(connection);
            continue;
        }
        auto *socket = new LocalLineSocket(connection, this);
        socket->setIdleTimeout(m_idleTimeoutMs);
        // Listed before the signal, so that its slots already find the connection counted.
        m_connections.append(socket);
        emit newConnection(socket);
    }
}

// Below the limit there is room; at it the connection idle longest goes.
bool LocalLineServer::makeRoom()
{
    // Clears out null pointers first, as the loop below uses the entries without checking them.
    m_connections.removeIf([](const QPointer<LocalLineSocket> &c) { return !c || !c->isConnected(); });
    // A loop, since setLimits() may have lowered the limit: with 10 idle connections and a new
    // limit of 3, eight go and the newcomer becomes the third.
    while (m_connections.size() >= m_maxConnections) {
        qsizetype oldest = -1;
        for (qsizetype i = 0; i < m_connections.size(); ++i) {
            if (m_connections.at(i)->isBusy())
                continue;
            if (oldest < 0 || m_connections.at(i)->lastActivity() < m_connections.at(oldest)->lastActivity())
                oldest = i;
        }
        if (oldest < 0)
            return false;   // all wait for answers of ours
        // Off the list before drop(), so the loop moves on whatever becomes of the object.
        const QPointer<LocalLineSocket> victim = m_connections.takeAt(oldest);
        victim->drop();
    }
    return true;
}

void LocalLineServer::pauseAccepting()
{
    if (!m_notifier)
        return;
    m_notifier->setEnabled(false);
    // With this as context the timer does not fire once the server is gone; the test inside covers
    // a close() during the pause.
    QTimer::singleShot(AcceptPauseMs, this, [this] {
        if (m_notifier)
            m_notifier->setEnabled(true);
    });
}

#endif // Q_OS_UNIX
