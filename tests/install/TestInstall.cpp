/*
 * Installs the built program with cmake into a temporary prefix and examines the result from
 * outside: the files in the tree, the desktop entry, the icons and file types, and runs of the
 * installed programs by a user who cannot write there. initTestCase prepares the prefix, settles
 * which user runs the programs and takes a snapshot of the tree; the tests that run or drive the
 * program compare against that snapshot at their end. Each program run gets a fresh home and an
 * environment built from nothing, so what it writes can be looked for in that home.
 */
#include "DialogScript.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "LogOperations.h"
#include "SampleFiles.h"
#include "TDocManager.h"
#include "TFrmMain.h"
#include "TSession.h"
#include "TSysLog.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TextCodec.h"

#include <QDirIterator>
#include <QFile>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The build passes this folder in as a macro. everyStagedProgramInstalled walks it and expects the
// same relative paths below the installed root.
const QString Stage = QStringLiteral(KELVO_STAGE_DIR);

// Every file and folder below root with its size and time, to show that a run
// changed nothing.
QStringList snapshot(const QString &root)
{
    QStringList entries;
    // Hidden and system entries are listed as well, so a dot file or a dangling link left by a run
    // would show up.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A folder gets -1 for its size, but its time still counts: creating or deleting a file in
        // it changes that time, even if the file is gone again by the end.
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.isDir() ? -1 : info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, and two snapshots can be compared only when both are in the
    // same one.
    entries.sort();
    return entries;
}

// The one Exec argument of a desktop entry, unquoted as the desktop does.
QString execProgram(const QString &exec)
{
    QString value = exec;
    // There are two layers of escaping. A file that holds two backslashes and a dollar sign
    // becomes one backslash and a dollar sign here, and the loop below then leaves only the dollar
    // sign.
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));   // the string escapes first
    // Without quotes the program ends at the first blank.
    if (!value.startsWith(QLatin1Char('"')))
        return value.section(QLatin1Char(' '), 0, 0);
    QString program;
    // Starts behind the opening quote and stops at the first quote that is not escaped, so a
    // trailing %f is dropped. Blanks inside the quotes are kept, which matters for this prefix.
    for (int i = 1; i < value.size() && value.at(i) != QLatin1Char('"'); ++i) {
        // The character after a backslash is taken as it is, even a quote. A backslash at the very
        // end has nothing to escape and is kept.
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        program += value.at(i);
    }
    return program;
}

} // namespace

// The installation as a user meets it: installed by `cmake --install` into a
// prefix whose name holds blanks and Chinese, and run by a user who cannot
// write it (as root the programs run as "nobody", since root writes
// anywhere; otherwise the tree is made read-only).
class TestInstall : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and cleanupTestCase after them. The tests
    // themselves run in the order of their declaration.
    void initTestCase();
    void cleanupTestCase();

    void treeLayout();
    void everyStagedProgramInstalled();
    void samplesNameInstalledPictures();
    void desktopEntryValidates();
    void desktopEntryRunsTheInstalledProgram();
    void desktopEntryInChinese_data();
    void desktopEntryInChinese();
    void iconsInstalled();
    // Has to stay ahead of fileTypesOfNames, which reads the type database built here.
    void fileTypesValidate();
    void fileTypesInChinese_data();
    void fileTypesInChinese();
    void fileTypesOfNames_data();
    void fileTypesOfNames();

    void readOnlyStartUsesUserFolders_data();
    void readOnlyStartUsesUserFolders();
    void printFromReadOnlyInstallation();
    void saveFromReadOnlyInstallation();

private:
    // Ends with a slash, as share does, so relative names can be appended directly.
    QString kelvoRoot() const { return m_prefix + QStringLiteral("/kelvo/"); }
    QString share() const { return m_prefix + QStringLiteral("/share/"); }
    // A fresh home for the user who runs the programs.
    QString newHome();
    // Starts an installed program as that user.
    void start(QProcess &process, const QString &program, const QStringList &arguments,
               const QProcessEnvironment &env, const QString &workingFolder);
    QProcessEnvironment userEnvironment(const QString &home) const;

    // Holds the prefix, the homes, the sanitizer reports and the type database, and removes them
    // when the object is destroyed.
    QTemporaryDir m_tmp;
    QString m_prefix;
    // Snapshot of the installed tree right after the installation; set once and only read
    // afterwards.
    QStringList m_treeBefore;
    QString m_sanitizerReports;
    // True when the tests run as root. Then start switches to m_uid and m_gid, and newHome gives
    // the folders to that user; otherwise both ids stay unused.
    bool m_asNobody = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    // Counts the homes handed out, so that no two runs share one.
    int m_homes = 0;
};

void TestInstall::initTestCase()
{
    // QTemporaryDir creates its folder for the owner alone. Without the wider permissions set
    // next, another user could not even pass through it to the installed programs.
    QVERIFY(m_tmp.isValid());
    // Reachable for the user who runs the programs.
    QVERIFY(QFile::setPermissions(m_tmp.path(), QFile::permissions(m_tmp.path()) | QFileDevice::ExeOther
                                                    | QFileDevice::ReadOther | QFileDevice::ExeGroup));
    // The blank and the Chinese characters test the quoting in the desktop entry and the handling
    // of paths in the programs.
    m_prefix = m_tmp.path() + QStringLiteral("/安装 目录");

    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KELVO_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(KELVO_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
    QVERIFY(install.waitForFinished(120000));
    // Both output channels are merged, so a failed installation shows its error text here.
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    m_asNobody = ::geteuid() == 0;
    if (m_asNobody) {
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
        // Being root is not enough: a container, for instance, may forbid changing the user.
        // Running "true" through setpriv with the same switches that start uses shows whether it
        // works. A skip in initTestCase skips all tests of the class.
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                                                QStringLiteral("--clear-groups"), QStringLiteral("true")});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("Running as root without the right to become another user: a read-only run cannot be made");
    } else {
        // Only the kelvo folder loses its write permission. The owner loses it too, because the
        // programs run as the same user who installed them.
        QVERIFY(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), kelvoRoot()}) == 0);
    }
    // Lies beside the prefix, not in it, so a report never shows up as a change of the installed
    // tree. The mode set below has one hexadecimal digit each for owner, user, group and other,
    // with read, write and execute set in each.
    m_sanitizerReports = m_tmp.path() + QStringLiteral("/sanitizer-reports");
    QDir().mkpath(m_sanitizerReports);
    // Everyone may write there (the programs may run as another user).
    QFile::setPermissions(m_sanitizerReports, QFileDevice::Permissions(0x7777));
    // Taken last, once the tree is installed and its permissions are settled.
    m_treeBefore = snapshot(kelvoRoot());
}

void TestInstall::cleanupTestCase()
{
    // Options are separated by colons, so the match ends at the next one: from
    // "halt_on_error=1:log_path=/r/asan" it captures "/r/asan", and the folder to collect in is
    // "/r".
    const QRegularExpression logPath(QStringLiteral("log_path=([^:]*)"));
    const QString collected = QFileInfo(logPath.match(qEnvironmentVariable("ASAN_OPTIONS")).captured(1)).path();
    // An empty folder name, or the "." that a bare file name gives, means that the test run
    // collects no reports, and nothing is copied. The prefix "installed-" keeps these reports
    // apart from those of the test program itself.
    for (const QFileInfo &report : QDir(m_sanitizerReports).entryInfoList(QDir::Files)) {
        if (!collected.isEmpty() && collected != QLatin1String("."))
            QFile::copy(report.filePath(), collected + QStringLiteral("/installed-") + report.fileName());
    }
    // Gives the write permission back, since QTemporaryDir could not delete files out of read-only
    // folders. The prefix is empty if initTestCase stopped before setting it.
    if (!m_prefix.isEmpty())
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), m_prefix});
}

QString TestInstall::newHome()
{
    // The number goes up before it is used, so the first home is home1.
    const QString home = m_tmp.path() + QStringLiteral("/home%1").arg(++m_homes);
    QDir().mkpath(home + QStringLiteral("/run"));
    // A runtime folder has to be accessible to its owner alone; Qt complains about one with wider
    // permissions.
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root made both folders, so they must be handed over before the other user can write in them.
    // A failure only warns here; the run that needs the home then shows the consequences.
    if (m_asNobody) {
        for (const QString &path : {home, home + QStringLiteral("/run")}) {
            if (::chown(QFile::encodeName(path).constData(), m_uid, m_gid) != 0)
                qWarning("cannot hand %s over", qPrintable(path));
        }
    }
    return home;
}

QProcessEnvironment TestInstall::userEnvironment(const QString &home) const
{
    // Starts empty instead of from the test's own environment, so the desktop, configuration
    // folders and language of whoever runs the tests do not reach the programs.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The tests that start the programs expect this file to be absent afterwards and print its
    // text if it exists.
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), home + QStringLiteral("/dialogs.jsonl"));
    // Sanitizer builds: the programs keep the test run's options, and write
    // their findings where the user who runs them may write; cleanupTestCase
    // hands them on to the folder the run collects them in.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        QString options = qEnvironmentVariable(name);
        // A variable that is unset here is not passed on either.
        if (options.isEmpty())
            continue;
        static const QRegularExpression logPath(QStringLiteral("log_path=([^:]*)"));
        const QRegularExpressionMatch match = logPath.match(options);
        // Only the folder of the log path is replaced. With "log_path=/r/asan" the programs get
        // the reports folder followed by "/asan", and the options before and after it stay as they
        // were.
        if (match.hasMatch())
            options.replace(match.capturedStart(1), match.capturedLength(1),
                            m_sanitizerReports + QLatin1Char('/') + QFileInfo(match.captured(1)).fileName());
        env.insert(QLatin1String(name), options);
    }
    return env;
}

void TestInstall::start(QProcess &process, const QString &program, const QStringList &arguments,
                        const QProcessEnvironment &env, const QString &workingFolder)
{
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The double dash ends setpriv's own options, so whatever follows belongs to the program. The
    // groups are cleared too, or the process would keep those of root.
    if (m_asNobody) {
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
                          + arguments);
    } else {
        process.start(program, arguments);
    }
    // A failure here returns only from this helper; the caller goes on, and its waitForFinished
    // then fails as well. When setpriv is used, this shows only that setpriv itself started.
    QVERIFY(process.waitForStarted(10000));
}

void TestInstall::treeLayout()
{
    // A hand-picked list of files from each part of the tree; the loop over the build's output
    // folders further down covers the rest.
    for (const QString &rel : {"bin/Kelvo", "bin/KelvoPrt", "bin/send.ini", "config/config.ini", "config/dda/drug.xml",
                               "config/dda/rave.rav", "config/dda/dataprint.ini", "config/dma/device.xml",
                               "help/help.ini", "update/update.ini"}) {
        QVERIFY2(QFileInfo::exists(kelvoRoot() + rel), qPrintable(rel));
    }
    QVERIFY(QFileInfo(kelvoRoot() + QStringLiteral("bin/Kelvo")).isExecutable());
    // What runs write never ships.
    for (const QString &rel : {"bin/Kelvo.ini", "bin/Kelvo.log", "bin/KelvoPrt.ini", "update/NoMsg.dat"})
        QVERIFY2(!QFileInfo::exists(kelvoRoot() + rel), qPrintable(rel));
    // What the build's makers made is installed, their stamps are not.
    int made = 0;
    // Each folder of the build whose name ends in "-out" mirrors the installed tree, so a file's
    // path relative to it is also its path below the installed root: config/dda/drug.xml in one is
    // expected as kelvo/config/dda/drug.xml.
    for (const QFileInfo &out : QDir(QStringLiteral(KELVO_BUILD_DIR)).entryInfoList({QStringLiteral("*-out")}, QDir::Dirs)) {
        for (const QString &folder : {"bin", "config", "help", "data", "update"}) {
            QDirIterator it(out.filePath() + QLatin1Char('/') + folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString rel = QDir(out.filePath()).relativeFilePath(it.next());
                // Stamps are checked the other way round, and they do not add to the count.
                if (rel.endsWith(QLatin1String(".stamp"))) {
                    QVERIFY2(!QFileInfo::exists(kelvoRoot() + rel), qPrintable(rel));
                    continue;
                }
                ++made;
                QVERIFY2(QFileInfo::exists(kelvoRoot() + rel), qPrintable(rel));
            }
        }
    }
    // Without a lower bound the loop would also pass if it found no output folders at all.
    QVERIFY(made > 10);
    // The installed root is found from the installed program.
    QCOMPARE(QDir(kelvoRoot() + QStringLiteral("bin/../..")).canonicalPath(), QDir(m_prefix).canonicalPath());
}

void TestInstall::everyStagedProgramInstalled()
{
    // Programs (and plugins) other folders add are installed where they are staged.
    int programs = 0;
    // Only files with the execute permission are listed. What they are is then told from the
    // suffix.
    QDirIterator it(Stage, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(Stage).relativeFilePath(it.next());
        const QString suffix = QFileInfo(it.filePath()).suffix();
        // Text files may carry the execute permission on some file systems; they are not programs.
        if (suffix == QLatin1String("ini"))
            continue;
        // A plugin the programs load is installed beside them as a library.
        if (suffix == QLatin1String("so") || suffix == QLatin1String("dll")) {
            // A library has to be there but need not be executable, since installing may drop that
            // permission.
            QVERIFY2(QFileInfo(kelvoRoot() + rel).isFile(), qPrintable(rel));
            continue;
        }
        ++programs;
        QVERIFY2(QFileInfo(kelvoRoot() + rel).isExecutable(), qPrintable(rel));
    }
    // Keeps an empty stage folder from passing; Kelvo and KelvoPrt alone make two.
    QVERIFY(programs >= 2);
}

void TestInstall::samplesNameInstalledPictures()
{
    const QDir data(kelvoRoot() + QStringLiteral("data"));
    int samples = 0;
    for (const QString &name : data.entryList(QDir::Files)) {
        // Empty for a file that names no picture, which includes the pictures themselves; such
        // files are passed over.
        const QString picture = SampleFiles::picturePath(data.filePath(name));
        if (picture.isEmpty())
            continue;
        ++samples;
        // The picture must lie beside the sample in the installed tree. A path that still led to
        // the build folder would work on this machine and nowhere else.
        QCOMPARE(QFileInfo(picture).path(), data.path());
        QVERIFY2(QFileInfo(picture).isFile(), qPrintable(picture));
    }
    QCOMPARE(samples, 2);
}

void TestInstall::desktopEntryValidates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing tool fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: scripts/install-deps installs it");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {share() + QStringLiteral("applications/kelvo.desktop")});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray output = validate.readAll();
    // The validator can print warnings and still exit with 0, so the output has to be empty as
    // well.
    QVERIFY2(validate.exitCode() == 0 && output.isEmpty(), output.constData());
}

void TestInstall::desktopEntryRunsTheInstalledProgram()
{
    const IniFile entry(share() + QStringLiteral("applications/kelvo.desktop"));
    const QByteArray text = readFile(share() + QStringLiteral("applications/kelvo.desktop"));
    QString exec;
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    // The desktop puts the one chosen file in place of %f.
    QVERIFY2(exec.endsWith(QLatin1String(" %f")), qPrintable(exec));
    // The entry holds the path with its blank in quotes; it has to come out exactly as the program
    // was installed.
    QCOMPARE(execProgram(exec), kelvoRoot() + QStringLiteral("bin/Kelvo"));
    // The line breaks on both sides make this match the whole line and not a part of another one.
    QVERIFY(text.contains("\nIcon=kelvo\n"));
    // The semicolon belongs to the search: without it "application/x-kelvo-dda" would also be
    // found inside "application/x-kelvo-dda-export".
    for (const char *type : {"application/x-kelvo-dda;", "application/x-kelvo-dma;", "application/x-kelvo-dda-export;",
                             "application/x-kelvo-dma-export;"})
        QVERIFY2(text.contains(type), type);
}

namespace {

bool holdsChinese(const QString &text)
{
    // One character in the main block of Chinese characters is enough; an empty text gives false.
    // Punctuation and Latin letters do not count, so an untranslated text fails.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

} // namespace

void TestInstall::desktopEntryInChinese_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"Name", "GenericName", "Comment", "Keywords"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

// A Chinese desktop shows the launcher by its Chinese texts.
void TestInstall::desktopEntryInChinese()
{
    QFETCH(QString, key);
    // Maps each key to its text. Only the first equals sign divides them, so a value may hold more
    // of them. If a key comes twice, the later line wins.
    QMap<QString, QString> values;
    const QByteArray text = readFile(share() + QStringLiteral("applications/kelvo.desktop"));
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n')))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    const QString chinese = values.value(key + QStringLiteral("[zh_CN]"));
    // A missing translation gives an empty string, which fails here too.
    QVERIFY2(holdsChinese(chinese), qPrintable(key));
    // The text without a language has to exist as well, for desktops in other languages.
    QVERIFY(!values.value(key).isEmpty());
}

void TestInstall::fileTypesInChinese_data()
{
    QTest::addColumn<QString>("type");
    for (const char *type : {"application/x-kelvo-dda", "application/x-kelvo-dma", "application/x-kelvo-dda-export",
                             "application/x-kelvo-dma-export"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestInstall::fileTypesInChinese()
{
    QFETCH(QString, type);
    QFile file(share() + QStringLiteral("mime/packages/kelvo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The type of the mime-type element read last. Comments stand inside that element, so this
    // tells which type a comment belongs to.
    QString current;
    QString chinese;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            current = xml.attributes().value(QStringLiteral("type")).toString();
        else if (xml.name() == QLatin1String("comment") && current == type
                 && xml.attributes().value(QStringLiteral("xml:lang")) == QLatin1String("zh_CN"))
            chinese = xml.readElementText();
    }
    // The loop also ends at a syntax error, so this has to be asked before the result is trusted.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(holdsChinese(chinese), qPrintable(type));
}

void TestInstall::iconsInstalled()
{
    QVERIFY(QFileInfo::exists(share() + QStringLiteral("icons/hicolor/scalable/apps/kelvo.svg")));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // One argument fills both places: 16 gives "16x16".
        const QString path = share() + QStringLiteral("icons/hicolor/%1x%1/apps/kelvo.png").arg(size);
        const QImage image(path);
        // A null image means either that the file is missing or that it cannot be decoded.
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        // Drawn, not blank: the corner is clear, the middle is not.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) > 0);
    }
}

void TestInstall::fileTypesValidate()
{
    const QString xml = share() + QStringLiteral("mime/packages/kelvo.xml");
    const QString lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    QVERIFY2(!lint.isEmpty(), "xmllint is missing: scripts/install-deps installs it");
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(lint, {QStringLiteral("--noout"), xml});
    QVERIFY(check.waitForFinished(30000));
    // With --noout xmllint prints only errors, and its exit code tells whether the file is well
    // formed.
    QVERIFY2(check.exitCode() == 0, check.readAll().constData());

    // The database tool reads it into a database of its own.
    const QString database = m_tmp.path() + QStringLiteral("/xdg/mime");
    // update-mime-database reads the packages folder and writes its results beside it. This leaves
    // the real database of the machine alone, and fileTypesOfNames uses the result.
    QDir().mkpath(database + QStringLiteral("/packages"));
    QVERIFY(QFile::copy(xml, database + QStringLiteral("/packages/kelvo.xml")));
    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool prints a note when its database is not on the search path, and any output fails the
    // check below.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_tmp.path() + QStringLiteral("/xdg"));
    update.setProcessEnvironment(env);
    update.start(QStringLiteral("update-mime-database"), {database});
    QVERIFY(update.waitForFinished(30000));
    const QByteArray output = update.readAll();
    QVERIFY2(update.exitCode() == 0 && output.isEmpty(), output.constData());
    const QByteArray globs = readFile(database + QStringLiteral("/globs2"));
    // A line of globs2 starts with a weight, then come the type and the pattern. The search leaves
    // the weight out.
    QVERIFY2(globs.contains(":application/x-kelvo-dda-export:*.dda.xml"), globs.constData());
    QVERIFY(QFileInfo::exists(database + QStringLiteral("/application/x-kelvo-dma.xml")));
}

void TestInstall::fileTypesOfNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("drug data file") << QStringLiteral("申请.dda") << QStringLiteral("application/x-kelvo-dda");
    QTest::newRow("extension in capitals") << QStringLiteral("A.DMA") << QStringLiteral("application/x-kelvo-dma");
    // This name matches the pattern for plain XML as well as the longer one for the submission
    // copy; the longer one has to win.
    QTest::newRow("drug submission copy") << QStringLiteral("申请.dda.xml") << QStringLiteral("application/x-kelvo-dda-export");
    QTest::newRow("device submission copy") << QStringLiteral("b.dma.xml") << QStringLiteral("application/x-kelvo-dma-export");
    QTest::newRow("plain XML stays XML") << QStringLiteral("notes.xml") << QStringLiteral("application/xml");
}

void TestInstall::fileTypesOfNames()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    // Qt's database reads the system's types and ours, as a desktop would
    // once the package is installed (set before its first use).
    static const bool prepared = [this] {
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_tmp.path() + QStringLiteral("/xdg:/usr/share")));
        return true;
    }();
    QVERIFY(prepared);
    // Built by fileTypesValidate. If this test is run alone, it fails here and not with a puzzling
    // type name.
    QVERIFY(QFileInfo::exists(m_tmp.path() + QStringLiteral("/xdg/mime/globs2")));
    // MatchExtension looks at the name alone, so none of these files has to exist.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QCOMPARE(mime.name(), type);
    // As a kind of XML, the files can still be offered to programs that open XML in general.
    if (type.startsWith(QLatin1String("application/x-kelvo")))
        QVERIFY(mime.inherits(QStringLiteral("application/xml")));
}

void TestInstall::readOnlyStartUsesUserFolders_data()
{
    QTest::addColumn<QString>("configHome");   // below the home; empty: unset
    QTest::addColumn<QString>("documents");    // below the home, made first; empty: unset
    QTest::addColumn<QString>("config");       // where the files are expected, below the home
    QTest::addColumn<QString>("data");
    // With neither variable set, the configuration goes to .config below the home and the data
    // folder lies directly in the home.
    QTest::newRow("defaults") << QString() << QString() << QStringLiteral(".config/kelvo/") << QStringLiteral("Kelvo/");
    QTest::newRow("configuration and documents folders set")
        << QStringLiteral("设置") << QStringLiteral("文档") << QStringLiteral("设置/kelvo/") << QStringLiteral("文档/Kelvo/");
}

void TestInstall::readOnlyStartUsesUserFolders()
{
    QFETCH(QString, configHome);
    QFETCH(QString, documents);
    QFETCH(QString, config);
    QFETCH(QString, data);
    const QString home = newHome();
    QProcessEnvironment env = userEnvironment(home);
    // Makes the program end by itself, so the test only has to wait for it.
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    if (!configHome.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QLatin1Char('/') + configHome);
    if (!documents.isEmpty()) {
        // The documents folder is made here and handed to the user; the configuration folder is
        // only named, so the program has to create it.
        QDir().mkpath(home + QLatin1Char('/') + documents);
        if (m_asNobody)
            QVERIFY(::chown(QFile::encodeName(home + QLatin1Char('/') + documents).constData(), m_uid, m_gid) == 0);
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QLatin1Char('/') + documents);
    }

    QProcess kelvo;
    start(kelvo, kelvoRoot() + QStringLiteral("bin/Kelvo"), {}, env, home);
    QVERIFY(kelvo.waitForFinished(60000));
    QCOMPARE(kelvo.exitCode(), 0);

    const QString user = home + QLatin1Char('/') + config;
    // Exactly these two entries: one start and one normal exit, with nothing logged between them.
    QCOMPARE(logOperations(user + QStringLiteral("Kelvo.log")), (QStringList{"启动", "退出"}));
    QVERIFY(QFileInfo::exists(user + QStringLiteral("Kelvo.ini")));
    // The settings for the print program are in the user's folder, but the report they name stays
    // in the installation, where it only has to be read.
    const IniFile handOff(user + QStringLiteral("KelvoPrt.ini"));
    QCOMPARE(handOff.readString(QStringLiteral("ravepath"), QStringLiteral("dda")),
             kelvoRoot() + QStringLiteral("config/dda/rave.rav"));
    const IniFile record(user + QStringLiteral("Kelvo.conf"));
    QCOMPARE(record.readString(QStringLiteral("Software\\Tamrel\\Kelvo"), QStringLiteral("SetupPath")), kelvoRoot());

    // The data folder holds the samples, naming the copied pictures.
    const QDir folder(home + QLatin1Char('/') + data);
    // The names must agree completely, so a sample that was not copied fails here, and so does a
    // stray file.
    QCOMPARE(folder.entryList(QDir::Files), QDir(kelvoRoot() + QStringLiteral("data")).entryList(QDir::Files));
    // A copy that still named a picture in the installation would give another folder here.
    for (const QString &sample : folder.entryList({QStringLiteral("*.dda"), QStringLiteral("*.dma")}, QDir::Files))
        QCOMPARE(QFileInfo(SampleFiles::picturePath(folder.filePath(sample))).path(), folder.path());
    // No dialog may come up during the start; if one was recorded, its text is the failure
    // message.
    QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/dialogs.jsonl")), readFile(home + QStringLiteral("/dialogs.jsonl")).constData());
    QCOMPARE(snapshot(kelvoRoot()), m_treeBefore);
}

void TestInstall::printFromReadOnlyInstallation()
{
    const QString home = newHome();
    QProcessEnvironment env = userEnvironment(home);
    // The first run is only there to set up the home: it creates the settings file and copies the
    // samples that the print run needs.
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QProcess kelvo;
    start(kelvo, kelvoRoot() + QStringLiteral("bin/Kelvo"), {}, env, home);
    QVERIFY(kelvo.waitForFinished(60000));

    // The print command's hand-off, as Kelvo writes it, in the user's folder.
    const QString handOff = home + QStringLiteral("/.config/kelvo/KelvoPrt.ini");
    const QString sample = home + QStringLiteral("/Kelvo/sample-drug.dda");
    QVERIFY(QFileInfo::exists(sample));
    {
        // The braces end the life of this object before the print program starts and reads the
        // file.
        IniFile ini(handOff);
        ini.writeString(QStringLiteral("prtfile"), QStringLiteral("path"), sample);
    }
    // Kelvo starts it from the installation's bin folder; the report goes to
    // a PDF file instead of the printer.
    QProcess print;
    // The same environment goes on to the print program, so it finds the same home; only the
    // variable for the first run is taken out.
    env.remove(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"));
    const QString pdf = home + QStringLiteral("/申请.pdf");
    env.insert(QStringLiteral("KELVO_PRINT_PDF"), pdf);
    start(print, kelvoRoot() + QStringLiteral("bin/KelvoPrt"), {}, env, kelvoRoot() + QStringLiteral("bin"));
    QVERIFY(print.waitForFinished(60000));
    QCOMPARE(print.exitCode(), 0);
    QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/dialogs.jsonl")), readFile(home + QStringLiteral("/dialogs.jsonl")).constData());
    // A PDF file begins with these characters; an empty or missing file fails.
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    QCOMPARE(snapshot(kelvoRoot()), m_treeBefore);
}

void TestInstall::saveFromReadOnlyInstallation()
{
    // In this process: the places a read-only start chose, the installed tree.
    QTemporaryDir home;
    // Configuration and data go to two separate folders, so a file written to the wrong one is
    // noticed.
    const FilePlaces places(home.filePath(QStringLiteral("config")), home.filePath(QStringLiteral("数据")));
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    // These places hold for the whole process. They have to be set before the session is built and
    // are put back to the default once the window is gone.
    FilePlaces::setCurrent(places);
    const QString saved = home.filePath(QStringLiteral("数据/新申请.dda"));
    DialogScript seen;
    seen.choosePath(saved);
    // Called when the options dialog opens. It fills in the form and confirms it, and the result
    // goes back to the code that opened the dialog.
    seen.handleModal([](QDialog *modal) {
        // The advertiser's name typed in and "确定" pressed.
        modal->findChild<QLineEdit *>(QStringLiteral("LWOwnerName"))->setText(QStringLiteral("示例制药"));
        modal->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        return modal->result();
    });
    {
        // The window and its session live only inside these braces, so the log and settings are
        // read after both have ended.
        TStartup startup;
        startup.executablePath = kelvoRoot() + QStringLiteral("bin/Kelvo");
        startup.animateClose = false;
        TFrmMain main(std::make_unique<TSession>(startup));
        // The document kinds come from the installed configuration; without one, NewDocument(0)
        // below would have nothing to make.
        QVERIFY(main.Kinds().size() >= 1);
        QCOMPARE(main.DataFolder(), home.filePath(QStringLiteral("数据/")));
        main.Docs().NewDocument(0);
        main.FileSaveAs1->trigger();
        main.Options->trigger();
        main.close();
    }
    FilePlaces::setCurrent(FilePlaces());

    // The save and the options dialog must each have come up: the first as a request for a file
    // name, the second as a modal window.
    QCOMPARE(seen.modalNames(), QStringList{QStringLiteral("TFrmOptions")});
    QCOMPARE(seen.requests().size(), 2);
    QCOMPARE(seen.requests().first().kind, Dialogs::Kind::SaveFile);
    // Save As starts in the user's data folder.
    QCOMPARE(seen.requests().first().directory, home.filePath(QStringLiteral("数据/")));
    // The applicant details go to the user's copy of config.ini.
    const IniFile config(home.filePath(QStringLiteral("config/config.ini")));
    // Read in two steps: OwnerName1 holds the name of another key in the same section, and the
    // value typed in is stored under that key.
    const QString field = config.readString(QStringLiteral("information"), QStringLiteral("OwnerName1"));
    QVERIFY(!field.isEmpty());
    QCOMPARE(config.readString(QStringLiteral("information"), field), QStringLiteral("示例制药"));
    QVERIFY(readFile(saved).startsWith("<?xml"));
    // Closing the window logs the exit, so that has to be the last entry; the save only has to
    // appear somewhere before it.
    QCOMPARE(logOperations(home.filePath(QStringLiteral("config/Kelvo.log"))).last(), QStringLiteral("退出"));
    QVERIFY(logOperations(home.filePath(QStringLiteral("config/Kelvo.log"))).contains(QStringLiteral("保存")));
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("config/Kelvo.ini"))));
    // This test runs in the test's own process, which as root could write to the tree, so only the
    // comparison shows that nothing was written there.
    QCOMPARE(snapshot(kelvoRoot()), m_treeBefore);
}

KELVO_REGISTER_TEST(TestInstall)
#include "TestInstall.moc"
