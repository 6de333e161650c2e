/*
 * Checks that one lock name has one holder at a time, between processes as well as between two
 * objects of the same process. HelperProcess plays the other process: it answers LOCKED or
 * REFUSED, and reading that line before going on is what puts the two processes in order. Closing
 * its input ends it normally, while killing it gives it no chance to clean up. Each test uses its
 * own lock name, so a leftover lock cannot disturb another test.
 */
#include "TestRegistry.h"

#include "HelperProcess.h"
#include "SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void lockLivesInRuntimeFolder();
    void secondInstanceRefused();
    void lockOfKilledProcessTakenOver();
    void releasedLockCanBeTakenAgain();
};

void TestSingleInstance::lockLivesInRuntimeFolder()
{
    SingleInstance instance(QStringLiteral("KelvoPrt"));
    QCOMPARE(instance.lockPath(),
             QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("KelvoPrt.lock")));
}

void TestSingleInstance::secondInstanceRefused()
{
    const QString name = QStringLiteral("seam-second");
    HelperProcess first;
    QVERIFY(first.start({QStringLiteral("lock"), name}));
    QCOMPARE(first.nextLine(), QStringLiteral("LOCKED"));

    // Constructing the object takes no lock. It only gives access to the path until tryAcquire is
    // called.
    SingleInstance here(name);
    // However long the first one has run, its lock stands.
    {
        // The file is set back by an hour, so a takeover based on the age of the lock would make
        // the next tryAcquire succeed.
        QFile lock(here.lockPath());
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }
    QVERIFY(!here.tryAcquire());
    HelperProcess second;
    QVERIFY(second.start({QStringLiteral("lock"), name}));
    QCOMPARE(second.nextLine(), QStringLiteral("REFUSED"));
    QVERIFY(second.waitForExit());

    // The first one ends normally: the lock is free again.
    first.process().closeWriteChannel();
    QVERIFY(first.waitForExit());
    QCOMPARE(first.process().exitCode(), 0);
    QVERIFY(here.tryAcquire());
    // Held by us now: another process is refused.
    HelperProcess third;
    QVERIFY(third.start({QStringLiteral("lock"), name}));
    QCOMPARE(third.nextLine(), QStringLiteral("REFUSED"));
}

void TestSingleInstance::lockOfKilledProcessTakenOver()
{
    const QString name = QStringLiteral("seam-stale");
    HelperProcess crashed;
    QVERIFY(crashed.start({QStringLiteral("lock"), name}));
    QCOMPARE(crashed.nextLine(), QStringLiteral("LOCKED"));
    crashed.kill();

    SingleInstance here(name);
    // The file outlives the killed process, so the next line really takes over an existing lock.
    QVERIFY(QFile::exists(here.lockPath()));
    QVERIFY(here.tryAcquire());
    HelperProcess next;
    QVERIFY(next.start({QStringLiteral("lock"), name}));
    QCOMPARE(next.nextLine(), QStringLiteral("REFUSED"));
}

void TestSingleInstance::releasedLockCanBeTakenAgain()
{
    SingleInstance first(QStringLiteral("seam-again"));
    SingleInstance second(QStringLiteral("seam-again"));
    QVERIFY(first.tryAcquire());
    // The holder may ask again and is told yes. The calls are not counted: the single release
    // below frees the lock.
    QVERIFY(first.tryAcquire());
    QVERIFY(!second.tryAcquire());
    first.release();
    QVERIFY(!QFile::exists(first.lockPath()));
    QVERIFY(second.tryAcquire());
}

KELVO_REGISTER_TEST(TestSingleInstance)

#include "TestSingleInstance.moc"
