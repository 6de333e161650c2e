/*
 * Runs ShellRun against real child processes: small shell scripts in temporary folders play the
 * programs, and the files they leave behind show which folder and arguments reached them. A
 * started program finishes in its own time, so the success tests poll for a marker file, while
 * failures are read straight from the returned bool. Tests that involve the desktop's tools change
 * PATH around a single call and restore it before checking the result. The table-driven tests run
 * one body once per row of their _data slot.
 */
#include "TestRegistry.h"

#include "ShellRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty path when the file cannot be opened, so the failure shows up in the calling
// test. setPermissions replaces the whole set: without executable the file has read and write for
// the owner and nothing else. Plain documents are written through here as well.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body,
                    bool executable)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(body);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
    return path;
}

// An unreadable file and an empty one look the same here, so callers wait until the file exists
// before reading it.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestShellRun : public QObject {
    Q_OBJECT

private slots:
    void startsProgramWithArgumentsInFolder();
    void startFailures_data();
    void startFailures();
    void openMissingDocumentFails();
    void opensDocumentWithDesktopOpener();
    void associationFromTheDesktopDatabase_data();
    void associationFromTheDesktopDatabase();
};

void TestShellRun::startsProgramWithArgumentsInFolder()
{
    QTemporaryDir dir;
    QTemporaryDir work;
    // The arguments arrive one by one, untouched by any shell.
    const QString script = writeScript(
        dir, QStringLiteral("program.sh"),
        "#!/bin/sh\nprintf '%s|%s|%s' \"$PWD\" \"$1\" \"$2\" > started.tmp\n"
        "mv started.tmp started.txt\n",
        true);
    // A shell would split this at the blank and the semicolon, expand the tilde and run the part
    // in $( ). It comes back as the single argument $2 only when no shell parses it on the way.
    const QString tricky = QStringLiteral("a b; rm -rf ~ $(x)");
    QVERIFY(ShellRun::startProgram(script, {QStringLiteral("Param"), tricky}, work.path()));
    const QString marker = work.filePath(QStringLiteral("started.txt"));
    // The script writes started.tmp and renames it, so the marker appears with its full content
    // and the comparison below cannot catch it half written.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QCOMPARE(QString::fromUtf8(contents(marker)),
             work.path() + QStringLiteral("|Param|") + tricky);
}

// Rows are made before startFailures has its temporary folder, so the column holds keywords that
// the test turns into paths. A value that is no keyword, such as the unknown bare name, is passed
// on as it stands.
void TestShellRun::startFailures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("missing program") << "missing" << false;
    QTest::newRow("not executable") << "plain" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("unknown bare name") << "kelvo-no-such-program" << false;
    // The program of this row can run, which leaves the working folder as the only reason to fail.
    QTest::newRow("missing working folder") << "good" << true;
}

void TestShellRun::startFailures()
{
    QFETCH(QString, program);
    QFETCH(bool, missingFolder);
    QTemporaryDir dir;
    const QString good = writeScript(dir, QStringLiteral("good.sh"), "#!/bin/sh\nexit 0\n", true);
    const QString plain = writeScript(dir, QStringLiteral("plain.sh"), "#!/bin/sh\nexit 0\n", false);
    QString path = program;
    if (program == QLatin1String("missing"))
        path = dir.filePath(QStringLiteral("nothing.sh"));
    else if (program == QLatin1String("plain"))
        path = plain;
    else if (program == QLatin1String("folder"))
        path = dir.path();
    else if (program == QLatin1String("good"))
        path = good;
    // The folder "gone" is never created. The other rows get a folder that exists, so there the
    // program alone must cause the failure.
    const QString folder = missingFolder ? dir.filePath(QStringLiteral("gone")) : dir.path();
    QVERIFY(!ShellRun::startProgram(path, {}, folder));
}

void TestShellRun::openMissingDocumentFails()
{
    QTemporaryDir dir;
    QVERIFY(!ShellRun::openDocument(dir.filePath(QStringLiteral("帮助.chm"))));
    QVERIFY(!ShellRun::openDocument(QString()));
}

void TestShellRun::opensDocumentWithDesktopOpener()
{
    // The offscreen platform has no desktop services: the desktop's opener
    // from PATH receives the document.
    QTemporaryDir bin;
    QTemporaryDir docs;
    // The full path is built into the script, as the test does not know in which folder the opener
    // will run.
    const QString record = bin.filePath(QStringLiteral("opened.txt"));
    writeScript(bin, QStringLiteral("xdg-open"),
                "#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(record) + ".tmp\"\n"
                "mv \"" + QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n",
                true);
    const QString document = writeScript(docs, QStringLiteral("使用说明.htm"), "<html/>", false);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // The result is checked only after PATH is restored, because a failing QVERIFY leaves the
    // function at once and would hand the changed PATH to the tests that follow.
    const bool opened = ShellRun::openDocument(document);
    qputenv("PATH", path);
    QVERIFY(opened);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QCOMPARE(QString::fromUtf8(contents(record)), document);
}

void TestShellRun::associationFromTheDesktopDatabase_data()
{
    QTest::addColumn<QByteArray>("xdgMime");
    QTest::addColumn<bool>("associated");
    // The script looks at its second argument: a filetype query gets the type, and any other query
    // falls through to the line a row appends.
    const QByteArray type = "#!/bin/sh\nif [ \"$2\" = filetype ]; then echo application/vnd.ms-htmlhelp; exit 0; fi\n";
    QTest::newRow("a viewer is the default") << type + "echo xchm.desktop\n" << true;
    QTest::newRow("no program for the type") << type + "exit 0\n" << false;
    // A query that fails counts as associated. Only an answer that names no program gives false.
    QTest::newRow("the database cannot be asked") << QByteArray("#!/bin/sh\nexit 4\n") << true;
    QTest::newRow("no xdg-mime") << QByteArray() << true;
}

void TestShellRun::associationFromTheDesktopDatabase()
{
#ifdef Q_OS_WIN
    QSKIP("the shell decides on Windows");
#endif
    QFETCH(QByteArray, xdgMime);
    QFETCH(bool, associated);
    QTemporaryDir bin;
    QTemporaryDir docs;
    // Empty bytes stand for a system without the tool, so no file is written at all.
    if (!xdgMime.isEmpty())
        writeScript(bin, QStringLiteral("xdg-mime"), xdgMime, true);
    const QString manual = writeScript(docs, QStringLiteral("Kelvo.chm"), "ITSF", false);
    const QByteArray path = qgetenv("PATH");
    // Only the folder of the stand-in, so that the system's own is not found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const bool found = ShellRun::hasAssociatedProgram(manual);
    qputenv("PATH", path);
    QCOMPARE(found, associated);
}

KELVO_REGISTER_TEST(TestShellRun)

#include "TestShellRun.moc"
