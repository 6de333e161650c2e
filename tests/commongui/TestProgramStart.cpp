/*
 * Runs ProgramStart::guarded with a start that returns or throws, and checks three outcomes
 * together: the exit code, the dialog shown and the text written on stderr. Descriptor 2 points at
 * a temporary file while guarded runs and is put back before the result is checked. The dialog
 * title is set for each row and cleared again in cleanup.
 */
#include "TestRegistry.h"

#include "DialogScript.h"
#include "ErrorGuard.h"
#include "ProgramStart.h"
#include "SpecialFileError.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <new>
#include <stdexcept>

// A program's start that fails says what failed and ends with 1; one that
// runs returns its own exit code and shows nothing.
class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void startFailureSaid_data();
    void startFailureSaid();
};

void TestProgramStart::cleanup()
{
    ErrorGuard::setTitle(QString());
}

// thrown picks the case in startFailureSaid; -1 matches none, so that start returns 7. shown has
// the form kind|title|text, and a special file gets a message without the prefix the other
// failures carry.
void TestProgramStart::startFailureSaid_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("runs") << -1 << 7 << QString();
    QTest::newRow("special file") << 0 << 1
                                  << QStringLiteral("message|Velmarin|/tmp/Kelvo.ini 不是普通文件（而是管道、设备或套接字），程序不能读写它。");
    QTest::newRow("system error") << 1 << 1 << QStringLiteral("error|Velmarin|程序无法启动：config.ini: 权限不够");
    QTest::newRow("out of memory") << 2 << 1 << QStringLiteral("error|Velmarin|程序无法启动：std::bad_alloc");
    QTest::newRow("anything else") << 3 << 1 << QStringLiteral("error|Velmarin|程序无法启动：未知错误");
}

void TestProgramStart::startFailureSaid()
{
    QFETCH(int, thrown);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    DialogScript dialogs;
    ErrorGuard::setTitle(QStringLiteral("Velmarin"));
    // What the start writes on stderr, caught in a file.
    QTemporaryFile said;
    QVERIFY(said.open());
    // Text already buffered must go to the real stderr, not into the file.
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    ::dup2(said.handle(), 2);
    const int result = ProgramStart::guarded([thrown] {
        switch (thrown) {
        case 0:
            throw SpecialFileError(QStringLiteral("/tmp/Kelvo.ini"));
        case 1:
            throw KelvoError(QStringLiteral("config.ini: 权限不够"));
        case 2:
            throw std::bad_alloc();
        case 3:
            throw 42;
        }
        return 7;
    });
    // Flushed before the switch back, or buffered text would miss the file. The checks wait until
    // stderr is restored, because a failing one returns at once.
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    QCOMPARE(result, exitCode);
    // Descriptor 2 shared its file position with said, which now stands behind the text; a second
    // open reads from the start.
    QFile saidAgain(said.fileName());
    QVERIFY(saidAgain.open(QIODevice::ReadOnly));
    const QString written = QString::fromLocal8Bit(saidAgain.readAll());
    // Takes the third field and strips the prefix: error|Velmarin|程序无法启动：std::bad_alloc leaves
    // std::bad_alloc, the reason expected on stderr.
    const QString reason = shown.section(QLatin1Char('|'), 2).remove(QStringLiteral("程序无法启动："));
    QCOMPARE(written, reason.isEmpty() ? QString() : QCoreApplication::applicationName() + QStringLiteral(": ") + reason + QLatin1Char('\n'));
    QCOMPARE(dialogs.summary(), shown.isEmpty() ? QStringList() : QStringList{shown});
}

KELVO_REGISTER_TEST(TestProgramStart)
#include "TestProgramStart.moc"
