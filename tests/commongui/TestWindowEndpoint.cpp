#include "TestRegistry.h"

#include "HelperProcess.h"
#include "LocalLineServer.h"
#include "LocalLineSocket.h"
#include "PlatformLinux.h"

#include <QEventLoop>
#include <QFile>
#include <QFileOpenEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

const QString WindowClass = QStringLiteral("TFrmMain");

// A window that deals with each handed file in a loop of its own, as Kelvo
// does when an open asks a question, and notes how deep such loops nest.
class AskingWindow : public QWidget {
public:
    int opened = 0;
    int depth = 0;
    int deepest = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::FileOpen)
            return QWidget::event(event);
        ++opened;
        deepest = qMax(deepest, ++depth);
        QEventLoop question;
        QTimer::singleShot(20, &question, &QEventLoop::quit);
        question.exec();
        --depth;
        return true;
    }
};

// A helper peer started against the endpoint; its one answer line is
// awaited with this process's event loop running, so that the endpoint,
// which lives here, serves it meanwhile.
QString runPeer(HelperProcess &peer, const QStringList &arguments, int timeoutMs = 30000)
{
    if (!peer.start(arguments))
        return QString();
    if (!QTest::qWaitFor([&peer] { return peer.process().canReadLine(); }, timeoutMs))
        return QString();
    return QString::fromUtf8(peer.process().readLine()).trimmed();
}

} // namespace

// What a window's endpoint takes from peers that flood it, send without end,
// do not read or hold connections open: every peer stays bounded, and the
// window can still be found and asked.
class TestWindowEndpoint : public QObject {
    Q_OBJECT
private slots:
    void floodOfHandOversNeverNests();
    void misbehavingPeersDropped_data();
    void misbehavingPeersDropped();
    void connectionsBounded();
    void idleConnectionsTimedOut();
};

void TestWindowEndpoint::floodOfHandOversNeverNests()
{
    PlatformLinux platform;
    const QString title = QStringLiteral("接收洪水");
    AskingWindow window;
    platform.publishWindow(&window, WindowClass, title);
    const QString line = QStringLiteral("OPEN ") + QString::fromLatin1(QFile::encodeName(QStringLiteral("/无此/文件.dda")).toBase64());
    const int lines = 2000;

    HelperProcess peer;
    const QString result = runPeer(peer, {QStringLiteral("flood"), PlatformLinux::endpointPath(WindowClass, title),
                                          QString::number(lines), line});
    const QStringList counts = result.split(QLatin1Char(' '));
    QCOMPARE(counts.value(0), QStringLiteral("RESULT"));
    const int ok = counts.value(1).toInt();
    const int busy = counts.value(2).toInt();
    // Every line is answered, and most of a flood is refused.
    QCOMPARE(ok + busy, lines);
    QCOMPARE(counts.value(3), QStringLiteral("0"));
    QCOMPARE(counts.value(4), QStringLiteral("0"));
    QVERIFY2(busy > lines / 2, qPrintable(result));
    // What was taken is opened, one file after the other.
    QTRY_COMPARE_WITH_TIMEOUT(window.opened, ok, 20000);
    QCOMPARE(window.deepest, 1);
    QVERIFY(platform.findWindow(WindowClass, title));
}

void TestWindowEndpoint::misbehavingPeersDropped_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A line longer than any path, then more of it.
    QTest::newRow("a megabyte without a line end") << QStringList{QStringLiteral("stream"), QStringLiteral("1048576")};
    // The answers pile up on the endpoint's side.
    QTest::newRow("requests whose answers are never read")
        << QStringList{QStringLiteral("mute"), QStringLiteral("200000"), QStringLiteral("PING")};
}

void TestWindowEndpoint::misbehavingPeersDropped()
{
    QFETCH(QStringList, arguments);
    PlatformLinux platform;
    const QString title = QStringLiteral("坏的对端");
    QWidget window;
    platform.publishWindow(&window, WindowClass, title);
    arguments.insert(1, PlatformLinux::endpointPath(WindowClass, title));
    HelperProcess peer;
    QCOMPARE(runPeer(peer, arguments), QStringLiteral("DROPPED"));
    QVERIFY(platform.findWindow(WindowClass, title));
}

void TestWindowEndpoint::connectionsBounded()
{
    PlatformLinux platform;
    const QString title = QStringLiteral("许多连接");
    QWidget window;
    platform.publishWindow(&window, WindowClass, title);
    const int connections = 200;
    HelperProcess peer;
    QCOMPARE(runPeer(peer, {QStringLiteral("idle"), PlatformLinux::endpointPath(WindowClass, title),
                            QString::number(connections), QStringLiteral("1500")}),
             QStringLiteral("OPENED %1").arg(connections));
    // The silent ones make room for a finder.
    QVERIFY(platform.findWindow(WindowClass, title));
    QVERIFY(QTest::qWaitFor([&peer] { return peer.process().canReadLine(); }, 20000));
    const QString closed = QString::fromUtf8(peer.process().readLine()).trimmed();
    QVERIFY2(closed.startsWith(QStringLiteral("CLOSED ")), qPrintable(closed));
    QVERIFY2(closed.mid(7).toInt() >= connections - 64, qPrintable(closed));
}

void TestWindowEndpoint::idleConnectionsTimedOut()
{
    QTemporaryDir dir;
    LocalLineServer server;
    server.setLimits(8, 300);
    QVERIFY(server.listen(dir.filePath(QStringLiteral("s"))));
    QList<QPointer<LocalLineSocket>> accepted;
    connect(&server, &LocalLineServer::newConnection, this,
            [&accepted](LocalLineSocket *socket) { accepted << socket; });

    const std::unique_ptr<LocalLineSocket> silent = LocalLineSocket::connectTo(dir.filePath(QStringLiteral("s")), 1000);
    const std::unique_ptr<LocalLineSocket> waiting = LocalLineSocket::connectTo(dir.filePath(QStringLiteral("s")), 1000);
    QVERIFY(silent && waiting);
    QTRY_COMPARE(accepted.size(), 2);
    // One waits for an answer of ours: that is not idleness.
    accepted.at(1)->setBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(!silent->isConnected(), 5000);
    QTest::qWait(600);
    QVERIFY(waiting->isConnected());
    // Once answered, it is idle like any other.
    accepted.at(1)->setBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(!waiting->isConnected(), 5000);
}

KELVO_REGISTER_TEST(TestWindowEndpoint)

#include "TestWindowEndpoint.moc"
