#include "PlatformLinux.h"

#include "FileHandOver.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "LocalLineServer.h"
#include "LocalLineSocket.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const char *const RegistrySection = "Software\\Tamrel\\Kelvo";
const char *const DefaultRegistryFile = "/etc/xdg/Tamrel/Kelvo.conf";

// How long a find or post waits for a busy window to answer; a window that
// is listening but busy still counts as found.
constexpr int BriefAnswerMs = 2000;
constexpr int ConnectMs = 1000;
// Longest socket path the system accepts (sun_path less its terminator).
constexpr int MaxSocketPath = 100;
const char *const EndpointObjectName = "kelvoWindowEndpoint";
// What one window's endpoint serves at once, and how long a connection may
// stay silent; finders and closers say their line at once.
constexpr int MaxConnections = 32;
constexpr int IdleTimeoutMs = 10000;

struct Exchange {
    bool connected = false;   // the window's endpoint accepted us
    bool answered = false;
    bool peerGone = false;    // it hung up without an answer
    QByteArray answer;
};

void waitForAnswer(LocalLineSocket &socket, int timeoutMs)
{
    if (!QCoreApplication::instance()) {
        // No event loop to run: block on the socket itself.
        socket.waitForLine(timeoutMs);
        return;
    }
    // An event loop rather than a blocking wait, so that a window of this very
    // process can answer, and this one keeps painting meanwhile; user input
    // waits until the answer is in.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&socket, &LocalLineSocket::readyRead, &loop, [&] {
        if (socket.canReadLine())
            loop.quit();
    });
    QObject::connect(&socket, &LocalLineSocket::disconnected, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0) {
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    if (!socket.canReadLine() && socket.isConnected())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Sends one request line to a window's endpoint and waits for the answer line.
Exchange exchange(const QString &path, const QByteArray &request, int timeoutMs)
{
    Exchange result;
    const std::unique_ptr<LocalLineSocket> socket = LocalLineSocket::connectTo(path, ConnectMs);
    if (!socket)
        return result;
    result.connected = true;
    if (!socket->writeLine(request)) {
        result.peerGone = !socket->isConnected();
        return result;
    }
    waitForAnswer(*socket, timeoutMs);
    if (socket->canReadLine()) {
        result.answered = true;
        result.answer = socket->readLine().trimmed();
    } else {
        result.peerGone = !socket->isConnected();
    }
    return result;
}

// Sent as soon as written: the window may be about to end its process.
void reply(LocalLineSocket *socket, const QByteArray &text)
{
    socket->writeLine(text);
}

QString runtimeFolder()
{
    // Looked up once per setting: the lookup checks and creates the folder.
    static QByteArray cachedFor;
    static QString cached;
    const QByteArray setting = qgetenv("XDG_RUNTIME_DIR");
    if (cached.isEmpty() || setting != cachedFor) {
        cached = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (cached.isEmpty() || !QDir().mkpath(cached))
            cached = QDir::tempPath();
        cachedFor = setting;
    }
    return cached;
}

QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

PlatformLinux::PlatformLinux() = default;

PlatformLinux::~PlatformLinux()
{
    const QList<QWidget *> windows = m_servers.keys();
    for (QWidget *window : windows)
        withdrawWindow(window);
}

QString PlatformLinux::registryFilePath()
{
    QString path = qEnvironmentVariable("KELVO_REGISTRY_FILE");
    if (path.isEmpty())
        path = FilePlaces::current().recordFile();
    return path.isEmpty() ? QString::fromLatin1(DefaultRegistryFile) : path;
}

void PlatformLinux::registerInstallation(const QString &rootPath, const QString &version)
{
    // The record is informative only: an ordinary user cannot write the
    // system-wide file, and that must not trouble the start.
    try {
        const QString path = registryFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        IniFile record(path);
        const QString section = QString::fromLatin1(RegistrySection);
        record.writeString(section, QStringLiteral("SetupPath"), rootPath);
        record.writeString(section, QStringLiteral("Version"), version);
    } catch (...) {
    }
}

bool PlatformLinux::isSimplifiedChineseLanguage(const QString &uiLanguage)
{
    if (uiLanguage.isEmpty())
        return false;
    // QLocale fills in the likely script: "zh" and "zh-SG" are Simplified,
    // "zh-TW" and "zh-HK" Traditional.
    const QLocale locale(uiLanguage);
    return locale.language() == QLocale::Chinese
        && locale.script() == QLocale::SimplifiedHanScript;
}

bool PlatformLinux::isSimplifiedChineseSystem()
{
    return isSimplifiedChineseLanguage(QLocale::system().uiLanguages().value(0));
}

QString PlatformLinux::endpointPath(const QString &className, const QString &title)
{
    const QByteArray identity = (className + QChar(0) + title).toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(32));
    const QString path = QDir(runtimeFolder()).filePath(QStringLiteral("kelvo-wnd-") + hash);
    if (QFile::encodeName(path).size() <= MaxSocketPath)
        return path;
    // A runtime folder too deep for a socket name: the shared temporary
    // folder, told apart per user.
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("kelvo-wnd-%1-%2").arg(userTag(), hash));
}

void PlatformLinux::publishWindow(QWidget *window, const QString &className, const QString &title)
{
    if (!window)
        return;
    withdrawWindow(window);
    QList<QPointer<LocalLineServer>> endpoints;
    // By class name and title, and by title alone for finders that name no class.
    QStringList paths{endpointPath(className, title)};
    if (!className.isEmpty())
        paths << endpointPath(QString(), title);
    for (const QString &path : std::as_const(paths)) {
        if (LocalLineServer *server = listen(path, window))
            endpoints << server;
    }
    if (!endpoints.isEmpty())
        m_servers.insert(window, endpoints);
}

LocalLineServer *PlatformLinux::listen(const QString &path, QWidget *window)
{
    // A live window of the same identity keeps it; a socket file left by a
    // crashed program is removed.
    if (LocalLineSocket::connectTo(path, ConnectMs))
        return nullptr;
    QFile::remove(path);

    auto server = std::make_unique<LocalLineServer>();
    server->setObjectName(QString::fromLatin1(EndpointObjectName));
    server->setLimits(MaxConnections, IdleTimeoutMs);
    if (!server->listen(path)) {
        qWarning("Cannot publish a window identity at %s: %s", qPrintable(path),
                 qPrintable(server->errorString()));
        return nullptr;
    }
    // The window owns its endpoints: they disappear with the window.
    server->setParent(window);
    LocalLineServer *published = server.release();
    serve(published, window);
    return published;
}

void PlatformLinux::withdrawWindow(QWidget *window)
{
    const QList<QPointer<LocalLineServer>> endpoints = m_servers.take(window);
    for (const QPointer<LocalLineServer> &server : endpoints) {
        if (server) {
            server->close();
            server->deleteLater();
        }
    }
}

void PlatformLinux::serve(LocalLineServer *server, QWidget *window)
{
    const QPointer<QWidget> target(window);
    QObject::connect(server, &LocalLineServer::newConnection, server, [target](LocalLineSocket *socket) {
        // The connection outlives the endpoint while a close is answered.
        socket->setParent(QCoreApplication::instance());
        auto handle = [socket, target] {
            while (socket->canReadLine())
                answer(socket, target, socket->readLine().trimmed());
        };
        QObject::connect(socket, &LocalLineSocket::readyRead, socket, handle);
        QObject::connect(socket, &LocalLineSocket::disconnected, socket, &QObject::deleteLater);
    });
}

void PlatformLinux::stopListening(QWidget *window)
{
    if (!window)
        return;
    const QList<LocalLineServer *> endpoints = window->findChildren<LocalLineServer *>(
        QString::fromLatin1(EndpointObjectName), Qt::FindDirectChildrenOnly);
    for (LocalLineServer *server : endpoints)
        server->close();
}

void PlatformLinux::answer(LocalLineSocket *socket, const QPointer<QWidget> &target,
                           const QByteArray &request)
{
    if (request == "PING") {
        reply(socket, "OK");
    } else if (request == "CLOSE") {
        // Queued, so that the request returns to the event loop first; the
        // window may ask its questions before it decides.
        const QPointer<LocalLineSocket> connection(socket);
        // Waiting for the window's decision is no idleness of the peer.
        socket->setBusy(true);
        QTimer::singleShot(0, socket, [connection, target] {
            const bool closed = target ? target->close() : true;
            // A closed window is no longer found, even while its process ends.
            if (closed)
                stopListening(target);
            if (connection) {
                connection->setBusy(false);
                reply(connection, closed ? "CLOSED" : "REFUSED");
            }
        });
    } else if (request == "POST") {
        reply(socket, "OK");
        QTimer::singleShot(0, target ? static_cast<QObject *>(target.data()) : socket,
                           [target] {
                               if (target && target->close())
                                   stopListening(target);
                           });
    } else if (request.startsWith("OPEN ")) {
        const QList<QByteArray> parts = request.mid(5).split(' ');
        const QString path = QFile::decodeName(QByteArray::fromBase64(parts.value(0)));
        if (path.isEmpty() || !target) {
            reply(socket, "REFUSED");
            return;
        }
        // One file at a time, a few waiting; a flood is refused.
        const QByteArray token = QByteArray::fromBase64(parts.value(1));
        FileHandOver *handOver = FileHandOver::of(target);
        reply(socket, handOver && handOver->offer(path, token) ? "OK" : "BUSY");
    } else {
        reply(socket, "UNKNOWN");
    }
}

bool PlatformLinux::findWindow(const QString &className, const QString &title)
{
    const Exchange result = exchange(endpointPath(className, title), "PING", BriefAnswerMs);
    if (result.answered)
        return result.answer == "OK";
    return result.connected && !result.peerGone;
}

bool PlatformLinux::sendClose(const QString &className, const QString &title)
{
    const Exchange result = exchange(endpointPath(className, title), "CLOSE", -1);
    return result.answered && (result.answer == "CLOSED" || result.answer == "REFUSED");
}

bool PlatformLinux::sendOpenFile(const QString &className, const QString &title, const QString &path)
{
    QByteArray request = "OPEN " + QFile::encodeName(path).toBase64();
    // What the desktop gave this start to raise a window, passed on to the
    // window that will come to the front.
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty())
        request += ' ' + token.toBase64();
    const Exchange result = exchange(endpointPath(className, title), request, BriefAnswerMs);
    return result.answered && result.answer == "OK";
}

bool PlatformLinux::postClose(const QString &className, const QString &title)
{
    const Exchange result = exchange(endpointPath(className, title), "POST", BriefAnswerMs);
    if (result.answered)
        return result.answer == "OK";
    return result.connected && !result.peerGone;
}
