/*
 * Runs the publishing tool as a separate process and judges it by exit code, output and the files
 * it leaves. The usual path is keygen, pack, publish and verify, after which a TForm1 updater
 * installs from the same server folder, so tool and updater are tested against each other. The key
 * pair ties them together: the tool signs with the secret half, and the updater checks with the
 * public half written into its own folder. The remaining cases are refusals, which also have to
 * leave existing files as they were.
 */
#include "TForm1.h"
#include "TLineFile.h"
#include "TestRegistry.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

struct Run {
    // Stays -1 when the tool cannot be started, runs longer than 30 seconds or crashes, so it
    // matches neither the 0 of a success nor the 1 of a refusal.
    int exitCode = -1;
    QByteArray output;
};

Run publish(const QStringList &arguments, const QString &folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // Error messages land in the same output, where refusals() looks for them.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(KELVO_PUBLISH_PROGRAM), arguments);
    Run run;
    if (!tool.waitForFinished(30000))
        return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = tool.readAll();
    return run;
}

} // namespace

// The publisher's tool as a program: keys, archive, signature, server list,
// and an installation that takes what it published.
class TestPublisher : public QObject {
    Q_OBJECT
private slots:
    void publishedArchiveIsInstalled();
    void archivePublishedAgainUnderANewNameIsRefused();
    void refusals_data();
    void refusals();
};

void TestPublisher::publishedArchiveIsInstalled()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    QTemporaryDir work;
    const QString w = work.path() + QLatin1Char('/');
    // The installation trusts the tool's key, not the sandbox's.
    QFile::remove(box.updater() + QStringLiteral("update.pub"));
    Run run = publish({"keygen", w + "publisher.key", box.updater() + "update.pub"}, w);
    QCOMPARE(run.exitCode, 0);

    // The packed main program is a script that logs its working directory on each start, which
    // lets the test see that the updater started it.
    writeFile(w + QStringLiteral("files/Kelvo"), "#!/bin/sh\necho \"$PWD\" >> started.txt\n");
    QFile::setPermissions(w + QStringLiteral("files/Kelvo"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(w + QStringLiteral("files/说明.txt"), "guide");
    QDir().mkpath(box.root() + QStringLiteral("help"));
    // Each line reads source=destination. The backslash in the second destination is accepted as a
    // folder separator: the file is found as help/说明.txt after the update.
    TLineFile::Save(w + QStringLiteral("list.txt"),
                    {"files/Kelvo=bin/Kelvo", QStringLiteral("files/说明.txt=help\\说明.txt")});
    run = publish({"pack", w + "v1.zip", w + "list.txt"}, w);
    QCOMPARE(run.exitCode, 0);
    run = publish({"publish", w + "publisher.key", w + "v1.zip", box.serverFolder()}, w);
    QCOMPARE(run.exitCode, 0);
    // Publishing again changes nothing: the list names it once.
    QCOMPARE(publish({"publish", w + "publisher.key", w + "v1.zip", box.serverFolder()}, w).exitCode, 0);
    QCOMPARE(TLineFile::Load(box.serverFolder() + QStringLiteral("RemoteList.ini")), QStringList({"v1.zip"}));
    QVERIFY(QFileInfo::exists(box.serverFolder() + QStringLiteral("v1.zip.sig")));
    // Checked with the key file the updater itself uses, so a success here is the counterpart of
    // the installation below.
    QCOMPARE(publish({"verify", box.updater() + "update.pub", box.serverFolder() + "v1.zip"}, w).exitCode, 0);

    DialogScript dialogs;
    {
        // The block destroys this form before a second one works on the same installation.
        TForm1 form(box.updaterProgram(), false);
        QVERIFY(createForm(form));
        QVERIFY(clickUpgrade(form));
        QCOMPARE(dialogs.shownTexts(), QStringList());
        QCOMPARE(form.LblStatus->text(), QStringLiteral("升级完毕！"));
    }
    QCOMPARE(box.read(QStringLiteral("help/说明.txt")), QByteArray("guide"));
    // The new main program keeps its execute permission and is started.
    QTRY_COMPARE(box.mainProgramStarts(), 1);

    // A tampered copy on the server is refused, and nothing changes.
    writeFile(w + QStringLiteral("files/说明.txt"), "guide 2");
    // Only the guide's text differs from v1.zip, so an installed v2.zip would show as "guide 2".
    QCOMPARE(publish({"pack", w + "v2.zip", w + "list.txt"}, w).exitCode, 0);
    QCOMPARE(publish({"publish", w + "publisher.key", w + "v2.zip", box.serverFolder()}, w).exitCode, 0);
    QByteArray bytes = readFile(box.serverFolder() + QStringLiteral("v2.zip"));
    // Flips the lowest bit of one byte a third of the way in: in a file of 900 bytes byte 300
    // would turn from 0x41 to 0x40. The length stays the same, so a check of the size alone would
    // not notice.
    bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 1);
    writeFile(box.serverFolder() + QStringLiteral("v2.zip"), bytes);
    QCOMPARE(publish({"verify", box.updater() + "update.pub", box.serverFolder() + "v2.zip"}, w).exitCode, 1);
    {
        TForm1 form(box.updaterProgram(), false);
        QVERIFY(createForm(form));
        QVERIFY(clickUpgrade(form));
    }
    // The script has recorded since before the first update, which showed nothing, so this one
    // message comes from the refused v2.zip.
    QCOMPARE(dialogs.shownTexts().size(), 1);
    const QStringList lines = dialogs.shownTexts().first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("文件解压错误，更新失败！"));
    // value(1) gives an empty string if the message has only one line, so the check fails with a
    // message instead of reading past the end of the list.
    QVERIFY2(lines.value(1).contains(QStringLiteral("v2.zip 的数字签名验证不通过")), qPrintable(lines.value(1)));
    QCOMPARE(box.read(QStringLiteral("help/说明.txt")), QByteArray("guide"));
    // v2.zip must stay off the list of installed archives, or later runs would take it as done.
    QCOMPARE(box.installedList(), QStringList({"v1.zip"}));
}

// An old archive put on the server again under a new name would install the
// old files over newer ones: its signature names the old name, so neither
// the tool nor the updater takes it.
void TestPublisher::archivePublishedAgainUnderANewNameIsRefused()
{
    UpdateSandbox box;
    QVERIFY(box.isValid());
    const QString w = box.tree().folder() + QStringLiteral("/work/");
    QDir().mkpath(w + QStringLiteral("files"));
    writeFile(w + QStringLiteral("files/Kelvo.txt"), "old");
    TLineFile::Save(w + QStringLiteral("list.txt"), {"files/Kelvo.txt=bin/Kelvo.txt"});
    QCOMPARE(publish({"keygen", w + "publisher.key", box.updater() + "update.pub"}, w).exitCode, 0);
    QCOMPARE(publish({"pack", w + "v1.zip", w + "list.txt"}, w).exitCode, 0);
    QCOMPARE(publish({"publish", w + "publisher.key", w + "v1.zip", box.serverFolder()}, w).exitCode, 0);
    // v1.zip counts as installed and is passed over, which leaves v9.zip as the only archive to
    // take. The file is set to "newer" so that the "old" inside the archive would be noticed.
    box.writeInstalledList({"v1.zip"});
    box.write(QStringLiteral("bin/Kelvo.txt"), "newer");
    // The signature is copied along with the archive, so v9.zip has a signature that fits its
    // bytes and differs from v1.zip in the name alone.
    for (const QString &suffix : {QString(), QStringLiteral(".sig")})
        QVERIFY(QFile::copy(box.serverFolder() + QStringLiteral("v1.zip") + suffix,
                            box.serverFolder() + QStringLiteral("v9.zip") + suffix));
    box.writeRemoteList({"v1.zip", "v9.zip"});
    // The same bytes pass under the old name, which shows that the refusal in the next check comes
    // from the name.
    QCOMPARE(publish({"verify", box.updater() + "update.pub", box.serverFolder() + "v1.zip"}, w).exitCode, 0);
    QCOMPARE(publish({"verify", box.updater() + "update.pub", box.serverFolder() + "v9.zip"}, w).exitCode, 1);

    DialogScript dialogs;
    TForm1 form(box.updaterProgram(), false);
    QVERIFY(createForm(form));
    QVERIFY(clickUpgrade(form));
    QCOMPARE(dialogs.shownTexts().size(), 1);
    const QStringList lines = dialogs.shownTexts().first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("文件解压错误，更新失败！"));
    QVERIFY2(lines.value(1).contains(QStringLiteral("v9.zip 的数字签名验证不通过")), qPrintable(lines.value(1)));
    QCOMPARE(box.read(QStringLiteral("bin/Kelvo.txt")), QByteArray("newer"));
    QCOMPARE(box.installedList(), QStringList({"v1.zip"}));
}

void TestPublisher::refusals_data()
{
    // listLines becomes the packing list, and step picks the branch of refusals() that is expected
    // to fail.
    QTest::addColumn<QStringList>("listLines");
    QTest::addColumn<QString>("step");
    // Written with a backslash, so the tool has to treat it as a separator before it can see that
    // the path leaves the root.
    QTest::newRow("destination outside the root") << QStringList({"a.txt=..\\a.txt"}) << "pack";
    QTest::newRow("absolute destination") << QStringList({"a.txt=/etc/a.txt"}) << "pack";
    // Sources and destinations are in different folders and only the bare file name is shared;
    // that is enough for a refusal.
    QTest::newRow("two files of one name") << QStringList({"a.txt=bin/a.txt", "sub/a.txt=help/a.txt"}) << "pack";
    QTest::newRow("missing file") << QStringList({"none.txt=bin/none.txt"}) << "pack";
    QTest::newRow("no files") << QStringList() << "pack";
    QTest::newRow("existing secret key") << QStringList({"a.txt=bin/a.txt"}) << "keygen";
    QTest::newRow("same name, other contents") << QStringList({"a.txt=bin/a.txt"}) << "republish";
}

void TestPublisher::refusals()
{
    QFETCH(QStringList, listLines);
    QFETCH(QString, step);
    QTemporaryDir work;
    const QString w = work.path() + QLatin1Char('/');
    writeFile(w + QStringLiteral("a.txt"), "a");
    writeFile(w + QStringLiteral("sub/a.txt"), "b");
    TLineFile::Save(w + QStringLiteral("list.txt"), listLines);
    // Gives every row a key pair, and the keygen row an existing secret key to run into.
    QCOMPARE(publish({"keygen", w + "k.key", w + "k.pub"}, w).exitCode, 0);
    if (step == QLatin1String("keygen")) {
        const QByteArray before = readFile(w + QStringLiteral("k.key"));
        // The public key gets a fresh name, so the existing k.key is the only obstacle.
        // Overwriting it would lose the key behind the archives already signed.
        QCOMPARE(publish({"keygen", w + "k.key", w + "k2.pub"}, w).exitCode, 1);
        QCOMPARE(readFile(w + QStringLiteral("k.key")), before);
        return;
    }
    if (step == QLatin1String("republish")) {
        QDir().mkpath(w + QStringLiteral("srv"));
        QCOMPARE(publish({"pack", w + "v.zip", w + "list.txt"}, w).exitCode, 0);
        QCOMPARE(publish({"publish", w + "k.key", w + "v.zip", w + "srv"}, w).exitCode, 0);
        // Packing over the local v.zip is allowed and succeeds; the refusal comes only when the
        // changed archive is published under a name the server already has.
        writeFile(w + QStringLiteral("a.txt"), "changed");
        QCOMPARE(publish({"pack", w + "v.zip", w + "list.txt"}, w).exitCode, 0);
        const Run run = publish({"publish", w + "k.key", w + "v.zip", w + "srv"}, w);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.output.contains("new name"));
        return;
    }
    const Run run = publish({"pack", w + "v.zip", w + "list.txt"}, w);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.output.startsWith("kelvo-publish: "));
    // A refused list must not leave a partly written archive that could be published by mistake.
    QVERIFY(!QFileInfo::exists(w + QStringLiteral("v.zip")));
}

// Defines a static object whose constructor enters the class in the registry before main() runs;
// runAll() finds the tests only through such entries.
KELVO_REGISTER_TEST(TestPublisher)
#include "TestPublisher.moc"
