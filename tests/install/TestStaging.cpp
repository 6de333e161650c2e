/*
 * Installs the build's "staged" component into a temporary folder by running CMake as a child
 * process, and checks what repeated runs do to a file changed in between. Each data row names one
 * file and whether the user's change survives staging. The test body runs three installs into one
 * prefix, so their order matters: each run starts from what the last step left there.
 */
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// The staged tree is the installation's own files installed into the build:
// staging again brings back what the source holds, but keeps what the user
// changed in the files he changes while using the program; an installation
// gets them all anew.
class TestStaging : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows by the suffix _data, so both names must change together.
    void stagingAgain_data();
    void stagingAgain();
};

namespace {

bool stage(const QString &prefix, bool staging, QByteArray *output)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited value would turn the plain installation into a staging run.
    environment.remove(QStringLiteral("KELVO_STAGING"));
    if (staging)
        environment.insert(QStringLiteral("KELVO_STAGING"), QStringLiteral("1"));
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(KELVO_CMAKE), {QStringLiteral("--install"), QStringLiteral(KELVO_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix, QStringLiteral("--component"),
                                                QStringLiteral("staged")});
    // A program that cannot start gives false here too. The exit code means nothing after a crash,
    // so the exit status is tested before it.
    const bool finished = install.waitForFinished(120000);
    *output = install.readAll();
    return finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestStaging::stagingAgain_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("usersOwn");
    QTest::newRow("configuration") << "config/config.ini" << true;
    QTest::newRow("address book") << "bin/send.ini" << true;
    QTest::newRow("update settings") << "update/update.ini" << true;
    QTest::newRow("sample data file") << "data/sample-drug.dda" << true;
    QTest::newRow("help page") << "help/index.html" << false;
    QTest::newRow("update key") << "update/update.pub" << false;
}

void TestStaging::stagingAgain()
{
    QFETCH(QString, file);
    QFETCH(bool, usersOwn);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString path = prefix.path() + QStringLiteral("/kelvo/") + file;
    QByteArray output;
    QVERIFY2(stage(prefix.path(), true, &output), output.constData());
    const QByteArray shipped = contents(path);
    // contents() gives empty bytes for an unreadable file too, so this catches a file the first
    // run did not install.
    QVERIFY2(!shipped.isEmpty(), qPrintable(path));

    QFile changed(path);
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("changed by the user\r\n");
    changed.close();
    QVERIFY2(stage(prefix.path(), true, &output), output.constData());
    QCOMPARE(contents(path), usersOwn ? QByteArray("changed by the user\r\n") : shipped);

    // In the rows with usersOwn true the file still holds the user's text here, which this run
    // must replace.
    QVERIFY2(stage(prefix.path(), false, &output), output.constData());
    QCOMPARE(contents(path), shipped);
}

KELVO_REGISTER_TEST(TestStaging)
#include "TestStaging.moc"
