/*
 * Tests the program's shell: installation folders, data-file kinds, settings, the log and its
 * viewer, the main window, the style, and the real program run as a process. In-process tests put
 * a window on a temporary InstallTree and let a DialogScript answer its dialogs; process tests
 * copy the program into such a tree and examine the files it leaves. initTestCase has to come
 * first, because it redirects the home and runtime folders and installs the FakePlatform. That
 * platform and the dialog responder are shared by the whole process, so a test that changes them
 * must put them back.
 */
#include "DataFileKind.h"
#include "DateText.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "Platform.h"
#include "PlatformLinux.h"
#include "TAppSettings.h"
#include "TAppStyle.h"
#include "TFrmMain.h"
#include "TFrmViewLog.h"
#include "TRavePaths.h"
#include "TStatusHint.h"
#include "TSysLog.h"
#include "TSysPath.h"
#include "TTreeRootProxy.h"
#include "TextCodec.h"
#include "VirtualDisplay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>

namespace {

// The folder comes from the build as a macro, so the tests do not depend on the working directory.
const QString Fixtures = QStringLiteral(KELVO_FIXTURES);

// The operating system as the tests want it: no registry, a chosen language.
class FakePlatform : public Platform {
public:
    // Points at the installed object without owning it; the owner is Platform, which was handed
    // the unique_ptr. Tests reach through it to change the language answer and to read the
    // registrations.
    static FakePlatform *current;
    // True lets a window start without the language question. The object outlives a single test,
    // so whoever sets it to false has to set it back.
    bool chinese = true;
    // Collects one "root|version" text per registration for as long as the object lives; a test
    // that compares the list clears it first.
    QStringList registered;

    void registerInstallation(const QString &rootPath, const QString &version) override
    {
        registered << rootPath + QLatin1Char('|') + version;
    }
    bool isSimplifiedChineseSystem() override { return chinese; }
    // Windows made inside the test process are not published and no other instance is ever
    // reported. The process tests talk to a PlatformLinux of their own instead.
    void publishWindow(QWidget *, const QString &, const QString &) override {}
    void withdrawWindow(QWidget *) override {}
    bool findWindow(const QString &, const QString &) override { return false; }
    bool sendClose(const QString &, const QString &) override { return false; }
    bool postClose(const QString &, const QString &) override { return false; }
};
FakePlatform *FakePlatform::current = nullptr;

// Records every dialog and answers through a handler the test sets.
struct DialogScript {
    // Requests in the order they were asked, with nested ones after the request that led to them.
    QList<Dialogs::Request> seen;
    // May stay empty; a dialog is then answered with a default-built Reply, which suits tests that
    // just count dialogs.
    std::function<Dialogs::Reply(const Dialogs::Request &, QDialog *)> handler;

    DialogScript()
    {
        // The responder holds this pointer, so a script has to stay where it was built. The
        // destructor clears the responder, so the lifetimes of two scripts must not overlap.
        Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *modal) {
            // Recorded before the handler runs, so a handler can look at the size of the list to
            // tell the first dialog from later ones.
            seen.append(request);
            return handler ? handler(request, modal) : Dialogs::Reply{};
        });
    }
    ~DialogScript() { Dialogs::setResponder({}); }

    QList<Dialogs::Request> ofKind(Dialogs::Kind kind) const
    {
        QList<Dialogs::Request> found;
        for (const Dialogs::Request &r : seen)
            if (r.kind == kind)
                found << r;
        return found;
    }
};

// Makes missing parent folders and replaces old content. When the file cannot be opened, the macro
// marks the test as failed and returns from this helper, not from the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A file that cannot be opened gives empty bytes, the same as an empty file. Polling for a file
// that another process has yet to write relies on this.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fixture(const QString &name)
{
    return readBytes(Fixtures + QLatin1Char('/') + name);
}

// A temporary installation tree: <tmp>/kelvo/{bin,config,...}.
struct InstallTree {
    // The tree is deleted with this object, so a test declares it before the window that works in
    // it.
    QTemporaryDir dir;
    // The folder texts end with a slash, as those of TSysPath do, and file names are appended to
    // them directly.
    QString root() const { return dir.path() + QStringLiteral("/kelvo/"); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString exe() const { return bin() + QStringLiteral("Kelvo"); }
    QString log() const { return bin() + QStringLiteral("Kelvo.log"); }

    // The data folder is left out on purpose of this set-up: making it is part of what start-up is
    // tested for.
    InstallTree()
    {
        QDir().mkpath(bin());
        QDir().mkpath(config());
    }
    void useConfig(const QString &fixtureName) const
    {
        // Stored as config.ini whatever the fixture is called, since that is the name read at
        // start-up.
        writeBytes(config() + QStringLiteral("config.ini"), fixture(fixtureName));
    }
    // Builds the start-up parameters for a window that believes it was started from this tree's
    // bin folder, although no program file need lie there.
    TStartup startup(const QStringList &arguments = {}) const
    {
        TStartup s;
        s.executablePath = exe();
        s.arguments = arguments;
        // Closing then takes no animation time. The test of the animation switches it on again in
        // its own copy.
        s.animateClose = false;
        return s;
    }
    QStringList logLines() const { return TSysLog::ReadLines(log()); }
};

QString operationOf(const QString &line)
{
    // The operation starts after 12 + 13 bytes.
    const QByteArray bytes = TextCodec::encode(line);
    // The cut is made in encoded bytes because the columns are measured in them: "启动" is 4 bytes
    // and 8 blanks. A line shorter than 25 bytes gives an empty string, and an operation longer
    // than 12 bytes comes back cut.
    return TextCodec::decode(bytes.mid(25, 12)).trimmed();
}

QStringList operations(const QStringList &lines)
{
    QStringList ops;
    for (const QString &line : lines)
        ops << operationOf(line);
    return ops;
}

// Separators have no text and appear as "", so an expected list also fixes where they stand.
QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// A main window whose document hooks are observed.
class ObservedMain : public TFrmMain {
public:
    using TFrmMain::TFrmMain;
    // Paths in the order the window asked to open them, repeats included.
    QStringList opened;
    // The answer given when the window asks whether its documents may close; false refuses the
    // closing.
    bool allowClose = true;
    // Records the path and reports success without reading the file, so the files handed in can
    // hold a single letter.
    bool OpenDataFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    bool CanCloseDocuments() override { return allowClose; }
};

// The environment of the real program started as a process.
QProcessEnvironment programEnvironment(const QString &home)
{
    // Starts from the test's own environment so that libraries are still found, then overrides
    // whatever would let the host's settings or the user's home influence the result.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // All three variables are set because an inherited one could otherwise outrank the others and
    // bring the host's language in.
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    // Registration and dialogs of the program go to files in the given home, where the tests can
    // read them after the process has ended.
    env.insert(QStringLiteral("KELVO_REGISTRY_FILE"), home + QStringLiteral("/registry.conf"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), home + QStringLiteral("/dialogs.jsonl"));
    // An inherited value would end a program that a test wants to keep running; tests that want
    // the early exit insert it themselves.
    env.remove(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"));
    return env;
}

// The program is copied because it works out its folders from the place where it lies, so each
// tree needs its own file.
void installProgram(const InstallTree &tree)
{
    // QFile::copy refuses to replace an existing file.
    QFile::remove(tree.exe());
    QVERIFY(QFile::copy(QStringLiteral(KELVO_PROGRAM), tree.exe()));
    QFile::setPermissions(tree.exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The shared objects a running process has mapped, one path a line.
QStringList mappedLibraries(qint64 pid)
{
    QStringList paths;
    // The kernel lists one mapping a line with the path at its end. A process that is gone gives
    // no bytes and so an empty list, which callers have to tell apart from a clean result.
    const QByteArray maps = readBytes(QStringLiteral("/proc/%1/maps").arg(pid));
    for (const QByteArray &line : maps.split('\n')) {
        // The path starts at the first slash; anonymous mappings have none. Looking for ".so"
        // anywhere also catches names with a version behind it, such as ".so.6".
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            paths << QString::fromLocal8Bit(line.mid(slash));
    }
    // A library is mapped in several segments and would be listed once for each.
    paths.removeDuplicates();
    return paths;
}

} // namespace

// Qt Test runs the slots in the order of declaration, after initTestCase. A slot ending in _data
// is not a test of its own but supplies the rows for the slot of the same name.
class TestShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void resolveRoot_data();
    void resolveRoot();
    void sysPathFolders();

    void loadKinds_data();
    void loadKinds();
    void kindLookupIgnoresCase();

    void ravePaths_data();
    void ravePaths();

    void dataFolder_data();
    void dataFolder();

    void logLayout_data();
    void logLayout();
    void flushAppendsAndKeepsOldBytes();
    void readLinesEndings_data();
    void readLinesEndings();
    void failedFlushKeepsPendingLines();
    void flushIntoFolderWithoutWriteAccess();

    void viewerFirstRunShowsStartAndView();
    void viewerClear_data();
    void viewerClear();
    void viewerCopyEntryWaitsForNextFlush();
    void viewerFailedCopyRecordsNothing();
    void viewerLayout();

    void startupInProcess();
    void menuBar_data();
    void menuBar();
    void toolBarOrder();
    void laterCommandsStayDisabled_data();
    void laterCommandsStayDisabled();
    void kindItemsAndDropDowns();
    void documentActionsStartDisabled();
    void languageQuestion_data();
    void languageQuestion();
    void viewChecks_data();
    void viewChecks();
    void folderPanelButtonFollowsViewItem();
    void statusBarMirrorsToolTips();
    void treeShowsDataFolderUnderItsOwnName();
    void commandLineFile_data();
    void commandLineFile();
    void commandLineFileWaitsForLanguageQuestion_data();
    void commandLineFileWaitsForLanguageQuestion();
    void fileFromOtherStart_data();
    void fileFromOtherStart();
    void shutdownWritesExitAndCanBeRefused();
    void shutdownCompletesWhenLogCannotBeWritten();
    void shutdownAnimationCompletes();
    void badInputStillStarts_data();
    void badInputStillStarts();

    void styleDrawsFusionPixels_data();
    void styleDrawsFusionPixels();

    void processStartupWrites();
    void processSecondInstanceEndsSilently();
    void processMakesNoOpenGLContext();
    void processSecondStartHandsOverItsFile();

private:
    // Serves as home for the whole run and holds the shared runtime folder; it is removed when the
    // test object goes.
    QTemporaryDir m_home;
};

// Redirects what windows and child processes would otherwise take from the user, before the first
// of them is made.
void TestShell::initTestCase()
{
    QVERIFY(m_home.isValid());
    const QString runtime = m_home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The runtime folder of the XDG specification has to be accessible to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("KELVO_REGISTRY_FILE", (m_home.path() + QStringLiteral("/registry.conf")).toLocal8Bit());
    auto platform = std::make_unique<FakePlatform>();
    // The plain pointer is taken before the move, after which the local unique_ptr is empty.
    FakePlatform::current = platform.get();
    Platform::setInstance(std::move(platform));
    ErrorGuard::setTitle(QStringLiteral("Velmarin"));
}

// ---------------------------------------------------------------------------
// Installation folders

void TestShell::resolveRoot_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("root");
    QTest::newRow("installed") << "/opt/apps/kelvo/bin/Kelvo" << "/opt/apps/kelvo/";
    QTest::newRow("upper case keeps its spelling") << "/Program Files/KELVO/BIN/Kelvo"
                                                   << "/Program Files/KELVO/";
    QTest::newRow("mixed case path kept") << "/Data/Apps/Kelvo/Bin/Kelvo" << "/Data/Apps/Kelvo/";
    // "/tools/" contains nothing to remove, and "/kelvo/" is put behind it, slash against slash.
    QTest::newRow("not under kelvo/bin") << "/tools/Kelvo" << "/tools//kelvo/";
    // Removing both parts leaves "/a" and "b" joined as "/ab"; the ending "/KELVO/BIN/" lends its
    // spelling to the root.
    QTest::newRow("every occurrence removed") << "/a/kelvo/bin/b/KELVO/BIN/Kelvo" << "/ab/KELVO/";
    // Here the part is removed from the middle, leaving "/ab/", but the path does not end with it,
    // so the default spelling is appended after the existing slash.
    QTest::newRow("inner occurrence only") << "/a/kelvo/bin/b/Kelvo" << "/ab//kelvo/";
    QTest::newRow("windows separators") << "D:\\Apps\\Kelvo\\Bin\\Kelvo.exe" << "D:/Apps/Kelvo/";
}

void TestShell::resolveRoot()
{
    QFETCH(QString, executable);
    QFETCH(QString, root);
#ifndef Q_OS_WIN
    // Elsewhere a backslash may be part of a file name, so the row has a meaning on Windows alone.
    if (executable.contains(QLatin1Char('\\')))
        QSKIP("backslashes are file-name characters here");
#endif
    QCOMPARE(TSysPath::ResolveRoot(executable), root);
}

void TestShell::sysPathFolders()
{
    // The constructor takes the root with its trailing slash and puts the folder names straight
    // behind it.
    const TSysPath path(QStringLiteral("/x/kelvo/"));
    QCOMPARE(path.RootPath, QStringLiteral("/x/kelvo/"));
    QCOMPARE(path.BinPath, QStringLiteral("/x/kelvo/bin/"));
    QCOMPARE(path.ConfigPath, QStringLiteral("/x/kelvo/config/"));
    QCOMPARE(path.HelpPath, QStringLiteral("/x/kelvo/help/"));
    QCOMPARE(path.DataPath, QStringLiteral("/x/kelvo/data/"));
    QCOMPARE(path.UpdatePath, QStringLiteral("/x/kelvo/update/"));
}

// ---------------------------------------------------------------------------
// Data-file kinds

void TestShell::loadKinds_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QStringList>("menus");
    // "CFG/" stands for the config folder, whose temporary path is known just when the test runs.
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("filters");

    // A kind has one filter text with two pairs, the data file and its export, and it ends with a
    // bar.
    QTest::newRow("two kinds")
        << "two_kinds.ini" << QStringList{"药品广告", "医疗器械广告"}
        << QStringList{"CFG/dda/view.xml", "CFG/dma/view.xml"} << QStringList{".dda", ".dma"}
        << QStringList{"药品广告文件 (*.dda)|*.dda|药品广告导出文件 (*.dda.xml)|*.dda.xml|",
                       "医疗器械广告文件 (*.dma)|*.dma|医疗器械广告导出文件 (*.dma.xml)|*.dma.xml|"};
    // A kind without an extension falls back to .xml. The export pattern is still built by
    // appending .xml, which gives "*.xml.xml".
    QTest::newRow("missing ext")
        << "missing_ext.ini" << QStringList{"药品广告", "其它"}
        << QStringList{"CFG/dda/view.xml", "CFG/other/view.xml"} << QStringList{".dda", ".xml"}
        << QStringList{"药品广告文件 (*.dda)|*.dda|药品广告导出文件 (*.dda.xml)|*.dda.xml|",
                       "其它文件 (*.xml)|*.xml|其它导出文件 (*.xml.xml)|*.xml.xml|"};
    // A count of zero, a missing section and a missing file all give an empty list and no error.
    QTest::newRow("count zero") << "count_zero.ini" << QStringList() << QStringList() << QStringList()
                                << QStringList();
    QTest::newRow("no sorter section") << "no_sorter.ini" << QStringList() << QStringList()
                                       << QStringList() << QStringList();
    QTest::newRow("missing file") << "" << QStringList() << QStringList() << QStringList() << QStringList();
}

void TestShell::loadKinds()
{
    QFETCH(QString, fixtureName);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, templates);
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, filters);

    QTemporaryDir dir;
    const QString configPath = dir.path() + QStringLiteral("/config/");
    const QString ini = configPath + QStringLiteral("config.ini");
    // The last row has no fixture name, so neither the file nor its folder exists when the list is
    // loaded.
    if (!fixtureName.isEmpty())
        writeBytes(ini, fixture(fixtureName));

    const QList<DataFileKind> kinds = DataFileKind::LoadList(ini, configPath);
    // Checked before the loop, because the loop takes its bound from the kinds and indexes the
    // expected lists with it.
    QCOMPARE(kinds.size(), menus.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(kinds[i].MenuCaption, menus[i]);
        // replace() changes the string it is called on, so it works on a copy of the expected
        // text.
        QCOMPARE(kinds[i].TemplatePath, QString(templates[i]).replace(QStringLiteral("CFG/"), configPath));
        QCOMPARE(kinds[i].Extension, extensions[i]);
        QCOMPARE(kinds[i].DialogFilter, filters[i]);
    }
}

void TestShell::kindLookupIgnoresCase()
{
    // Two kinds differ just in the case of their extension. The lookup has to return the earlier
    // one, so ".dma" finds index 1 and not the exact match at index 2; an unknown extension gives
    // -1.
    const QList<DataFileKind> kinds = {DataFileKind::Make("甲", "/a", ".dda"), DataFileKind::Make("乙", "/b", ".DMA"),
                                       DataFileKind::Make("丙", "/c", ".dma")};
    QCOMPARE(DataFileKind::FindByExtension(kinds, ".DDA"), 0);
    QCOMPARE(DataFileKind::FindByExtension(kinds, ".dma"), 1);
    QCOMPARE(DataFileKind::FindByExtension(kinds, ".xml"), -1);
}

// ---------------------------------------------------------------------------
// Report-project paths for the print program

void TestShell::ravePaths_data()
{
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");

    // The keys are written dma before dda whatever the order of the kinds. The .dma kind is at
    // index 1 here, so the first value lies in k1.
    QTest::newRow("both kinds, dma first")
        << QStringList{".dda", ".dma"} << QByteArray() << QStringList{"dma", "dda"}
        << QStringList{"/cfg/k1/rave.rav", "/cfg/k0/rave.rav"};
    // A kind that is not configured does not wipe its key: the old dma value stays and dda is
    // added behind it.
    QTest::newRow("no dma kind keeps the old key")
        << QStringList{".dda"} << QByteArray("[ravepath]\r\ndma=/old/rave.rav\r\n") << QStringList{"dma", "dda"}
        << QStringList{"/old/rave.rav", "/cfg/k0/rave.rav"};
    QTest::newRow("no kinds writes nothing") << QStringList() << QByteArray() << QStringList() << QStringList();
    // Both entries match the dma key without regard to case; the one at index 0 wins and the other
    // is ignored.
    QTest::newRow("first kind of an extension wins")
        << QStringList{".DMA", ".dma"} << QByteArray() << QStringList{"dma"} << QStringList{"/cfg/k0/rave.rav"};
}

void TestShell::ravePaths()
{
    QFETCH(QStringList, extensions);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);

    QList<DataFileKind> kinds;
    // The index goes into the template's folder, and the report project is expected beside the
    // template: /cfg/k1/view.xml gives /cfg/k1/rave.rav.
    for (int i = 0; i < extensions.size(); ++i)
        kinds << DataFileKind::Make(QStringLiteral("k"), QStringLiteral("/cfg/k%1/view.xml").arg(i), extensions[i]);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/KelvoPrt.ini");
    // With no earlier content the file is not created, so the write also has to cope with a
    // missing file.
    if (!before.isEmpty())
        writeBytes(path, before);
    IniFile ini(path);
    TRavePaths::Write(ini, kinds);
    QCOMPARE(ini.readSection(QStringLiteral("ravepath")), keys);
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(ini.readString(QStringLiteral("ravepath"), keys[i]), values[i]);
}

// ---------------------------------------------------------------------------
// Settings of the main window

void TestShell::dataFolder_data()
{
    QTest::addColumn<QString>("settings");   // "EXISTING" stands for a folder that exists
    QTest::addColumn<bool>("usesConfigured");
    QTest::addColumn<QString>("rootName");

    QTest::newRow("absent") << "" << false << "数据文件";
    // A value of blanks counts as not set and does not become a folder name.
    QTest::newRow("blank") << "[appcfg]\r\ndatapath=   \r\n" << false << "数据文件";
    // A configured folder that does not exist is passed over for the installation's own data
    // folder, and the default root name applies.
    QTest::newRow("missing folder") << "[appcfg]\r\ndatapath=/no/such/folder/\r\n" << false << "数据文件";
    QTest::newRow("existing folder") << "[appcfg]\r\ndatapath=EXISTING\r\ntreerootname=申请表\r\n" << true
                                     << "申请表";
}

void TestShell::dataFolder()
{
    QFETCH(QString, settings);
    QFETCH(bool, usesConfigured);
    QFETCH(QString, rootName);

    QTemporaryDir dir;
    const QString existing = dir.path() + QStringLiteral("/mine/");
    QDir().mkpath(existing);
    const QString path = dir.path() + QStringLiteral("/Kelvo.ini");
    // The placeholder is filled in before encoding, and the text goes through the program's own
    // codec because the root name is Chinese.
    writeBytes(path, TextCodec::encode(settings.replace(QStringLiteral("EXISTING"), existing)));
    const IniFile ini(path);
    const QString dataPath = QStringLiteral("/install/kelvo/data/");
    // The configured path is expected back with its trailing slash; the fallback is returned
    // although /install does not exist, so just the configured folder is tested for existence.
    QCOMPARE(TAppSettings::DataFolder(ini, dataPath), usesConfigured ? existing : dataPath);
    QCOMPARE(TAppSettings::TreeRootName(ini), rootName);
}

// ---------------------------------------------------------------------------
// The operations log

void TestShell::logLayout_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("objectStart");
    QTest::addColumn<int>("length");

    // Longer than the 50 bytes to which a short object is padded: 20 bytes of folders, 40 letters
    // and 4 bytes of extension make 64.
    const QString longPath = QStringLiteral("/home/用户/数据文件/") + QString(40, QLatin1Char('a')) + QStringLiteral(".dda");
    const int longBytes = TextCodec::byteLength(longPath);
    // The object starts at 12 + 13 + 12 = 37, and 50 bytes for it give a line of 87.
    QTest::newRow("chinese operation") << "启动" << "系统" << 37 << 87;
    // An object over 50 bytes is neither cut nor padded, so the line is 37 + 64 = 101 bytes long.
    QTest::newRow("long object is whole") << "打开" << longPath << 37 << 37 + longBytes;
    // Nine letters and four Chinese characters make 17 bytes in a 12-byte column. The object
    // follows without a gap at 42, and its padding ends at 92.
    QTest::newRow("long operation pushes on") << "Web提交Web提交Web" << "x" << 42 << 92;
}

void TestShell::logLayout()
{
    QFETCH(QString, operation);
    QFETCH(QString, object);
    QFETCH(int, objectStart);
    QFETCH(int, length);

    const TLog entry{QDate(2024, 3, 5), QTime(9, 7, 3), operation, object};
    // Positions are compared after encoding, since a Chinese character is one QChar but two bytes
    // in the file.
    const QByteArray line = TextCodec::encode(TSysLog::FormatEntry(entry));
    const QByteArray date = TextCodec::encode(DateText::toText(entry.date));
    const QByteArray time = TextCodec::encode(DateText::longTimeText(entry.time));
    // Guards the padding counts in the comparisons that follow, which have to stay at zero or
    // above.
    QVERIFY(date.size() <= 12 && time.size() <= 13);

    QCOMPARE(line.size(), length);
    QCOMPARE(line.left(12), date + QByteArray(12 - date.size(), ' '));
    QCOMPARE(line.mid(12, 13), time + QByteArray(13 - time.size(), ' '));
    const QByteArray op = TextCodec::encode(operation);
    QCOMPARE(line.mid(25, op.size()), op);
    // The gap is 37 - 25 - 4 = 8 blanks for a short operation and empty for the long one.
    QCOMPARE(line.mid(25 + op.size(), objectStart - 25 - op.size()), QByteArray(objectStart - 25 - op.size(), ' '));
    QVERIFY(line.mid(objectStart).startsWith(TextCodec::encode(object)));
    if (operation == QStringLiteral("启动"))
        QCOMPARE(line.mid(25, 12), TextCodec::encode(QStringLiteral("启动")) + QByteArray(8, ' '));
}

void TestShell::flushAppendsAndKeepsOldBytes()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kelvo.log");
    // An old line with bytes that are not GB2312 and a last line without its end.
    const QByteArray old = QByteArray("old \xff\xfe line\r\nsecond");
    writeBytes(path, old);
    TSysLog log(path);
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    log.Flush();
    QVERIFY(log.PendingLines().isEmpty());
    const QByteArray bytes = readBytes(path);
    // Old bytes that cannot be decoded must survive, so the flush appends and does not rewrite. It
    // first closes the open last line, or the new entry would run on behind "second".
    QVERIFY(bytes.startsWith("old \xff\xfe line\r\nsecond\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // One end each for the old line, the completed second line and the new entry.
    QCOMPARE(bytes.count("\r\n"), 3);
    QVERIFY(bytes.contains(TextCodec::encode(QStringLiteral("启动"))));

    log.Flush(); // nothing pending: the file stays as it is
    QCOMPARE(readBytes(path), bytes);
}

void TestShell::readLinesEndings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF, last line open") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    // CR LF is a single end just in that order; reversed, the two characters end a line each and
    // leave an empty one between them.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // An end closes the line before it, even an empty one, but does not begin another: one end
    // gives one empty line, and no bytes give no line.
    QTest::newRow("only an end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestShell::readLinesEndings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kelvo.log");
    writeBytes(path, bytes);
    QCOMPARE(TSysLog::ReadLines(path), lines);
}

void TestShell::failedFlushKeepsPendingLines()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/later");
    TSysLog log(folder + QStringLiteral("/Kelvo.log"));
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    // The log's folder is missing, and the log does not create it. The exception must leave the
    // queue as it was, or the entry would be lost.
    QVERIFY_THROWS_EXCEPTION(KelvoError, log.Flush());
    QCOMPARE(log.PendingLines().size(), 1);

    // Viewing reports the failure in the standard error box and shows nothing.
    DialogScript script;
    log.WriteLog(QStringLiteral("查看"), QStringLiteral("日志"));
    // ShowViewer flushes before it shows. The guard catches the exception, shows the error box and
    // returns false, so the modal request is not reached.
    QVERIFY(!ErrorGuard::run([&] { log.ShowViewer(); }));
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).first().title, QStringLiteral("Velmarin"));
    QVERIFY(!script.ofKind(Dialogs::Kind::Error).first().text.isEmpty());
    QVERIFY(script.ofKind(Dialogs::Kind::Modal).isEmpty());
    // Both entries are still queued, the one from the first failed flush and the one added since.
    QCOMPARE(log.PendingLines().size(), 2);

    QDir().mkpath(folder);
    // The object keeps no lasting error state; with the folder made, the next flush writes both
    // entries in order.
    log.Flush();
    QVERIFY(log.PendingLines().isEmpty());
    QCOMPARE(operations(TSysLog::ReadLines(log.LogPath())), (QStringList{"启动", "查看"}));
}

void TestShell::flushIntoFolderWithoutWriteAccess()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/bin");
    const QString path = folder + QStringLiteral("/Kelvo.log");
    // Writing the file also makes the folder whose permissions are changed next.
    writeBytes(path, "old\r\n");
    // Reading and entering stay allowed, so the existing log can be opened and appended to while
    // no new file can be made beside it.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(folder, readOnly));
    QFile probe(folder + QStringLiteral("/probe"));
    // Asks the system by trying, because root and similar users are not bound by the permission
    // bits.
    const bool folderWritable = probe.open(QIODevice::WriteOnly);
    probe.remove();
    if (folderWritable) {
        // Without write access the temporary folder could not be emptied at the end, so it is
        // given back on both ways out.
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
        QSKIP("this user writes into any folder");
    }
    TSysLog log(path);
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    log.Flush();
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    QVERIFY(log.PendingLines().isEmpty());
    // "old" ends before the operation column at byte 25, hence the empty first item.
    QCOMPARE(operations(TSysLog::ReadLines(path)), (QStringList{"", "启动"}));
    QVERIFY(readBytes(path).startsWith("old\r\n"));
}

void TestShell::viewerFirstRunShowsStartAndView()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    // Building the window queues its start entry but writes no file, so what appears later was
    // written by opening the viewer.
    QVERIFY(!QFile::exists(tree.log()));

    DialogScript script;
    QStringList shown;
    // Handles the modal viewer from inside its showing; the pointer comes from the request, and
    // the lines are copied out for the checks afterwards.
    script.handler = [&](const Dialogs::Request &request, QDialog *modal) {
        if (request.kind == Dialogs::Kind::Modal)
            shown = qobject_cast<TFrmViewLog *>(modal)->Lines();
        return Dialogs::Reply{Dialogs::Answer::Ok, QString(), QDialog::Accepted};
    };
    main.ViewLog->trigger();
    QCOMPARE(script.ofKind(Dialogs::Kind::Modal).size(), 1);
    QCOMPARE(operations(shown), (QStringList{"启动", "查看"}));
    QCOMPARE(operations(tree.logLines()), (QStringList{"启动", "查看"}));
    QVERIFY(readBytes(tree.log()).endsWith("\r\n"));
    // Nothing may be left waiting: the start and view entries went out in the same flush.
    QVERIFY(main.SysLog().PendingLines().isEmpty());
}

void TestShell::viewerClear_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("fileAfter");
    // The clearing is logged after the file was emptied, so its own entry is the one that remains.
    QTest::newRow("ok") << int(Dialogs::Answer::Ok) << QStringList{"清空"};
    QTest::newRow("cancel") << int(Dialogs::Answer::Cancel) << QStringList{"启动", "查看"};
}

void TestShell::viewerClear()
{
    QFETCH(int, answer);
    QFETCH(QStringList, fileAfter);

    InstallTree tree;
    TFrmMain main(tree.startup());
    DialogScript script;
    QStringList shownAfter;
    script.handler = [&](const Dialogs::Request &request, QDialog *modal) {
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::Question)
            reply.answer = Dialogs::Answer(answer);
        if (request.kind == Dialogs::Kind::Modal) {
            auto *viewer = qobject_cast<TFrmViewLog *>(modal);
            // Asks for confirmation, so the handler runs a second time, nested in this call, and
            // takes the branch above. When trigger() returns, the list has been cleared or left as
            // it was.
            viewer->MenuClear->trigger();
            shownAfter = viewer->Lines();
            reply.result = QDialog::Accepted;
        }
        return reply;
    };
    main.ViewLog->trigger();

    const QList<Dialogs::Request> questions = script.ofKind(Dialogs::Kind::Question);
    // One question for one clearing; the checks on it use first() and so need the list not to be
    // empty.
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().text, QStringLiteral("您确实要清空日志吗？"));
    QCOMPARE(questions.first().title, QStringLiteral("Velmarin"));
    QCOMPARE(questions.first().buttons, Dialogs::Buttons::OkCancel);
    QCOMPARE(operations(tree.logLines()), fileAfter);
    QCOMPARE(operations(shownAfter), fileAfter);
    if (fileAfter.size() == 1)
        QVERIFY(tree.logLines().first().contains(QStringLiteral("日志")));
}

void TestShell::viewerCopyEntryWaitsForNextFlush()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    const QString copy = tree.dir.path() + QStringLiteral("/copy");
    DialogScript script;
    QStringList shownSecond;
    // The viewer is shown twice with one handler; the first showing makes the copy and the second
    // reads the list.
    int showings = 0;
    QByteArray logBeforeCopy;
    script.handler = [&](const Dialogs::Request &request, QDialog *modal) {
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::SaveFile)
            reply.path = copy; // typed without extension
        if (request.kind == Dialogs::Kind::Modal) {
            auto *viewer = qobject_cast<TFrmViewLog *>(modal);
            if (++showings == 1) {
                // By now the showing has flushed its entries, so these bytes are what the copy is
                // expected to leave untouched.
                logBeforeCopy = readBytes(tree.log());
                // Leads to the save request, which the same handler answers while the viewer is
                // still open.
                viewer->BitBtn2->click();
            } else {
                shownSecond = viewer->Lines();
            }
        }
        return reply;
    };
    main.ViewLog->trigger();

    const QList<Dialogs::Request> saves = script.ofKind(Dialogs::Kind::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().filter, QStringLiteral("Log File|*.log|All File|*.*"));
    QCOMPARE(saves.first().defaultSuffix, QStringLiteral("log"));
    // The copy holds the list as shown; the log file is untouched.
    QCOMPARE(TSysLog::ReadLines(copy + QStringLiteral(".log")), tree.logLines());
    QCOMPARE(readBytes(tree.log()), logBeforeCopy);
    // The copy's entry waits in memory; written at once, it would have changed the log file
    // compared just before.
    QCOMPARE(main.SysLog().PendingLines().size(), 1);

    main.ViewLog->trigger();
    // The next showing writes the waiting save entry first and its own view entry last.
    QCOMPARE(operations(shownSecond), (QStringList{"启动", "查看", "保存", "查看"}));
    QVERIFY(shownSecond.at(2).contains(QStringLiteral("日志（") + copy + QStringLiteral(".log）")));
}

void TestShell::viewerFailedCopyRecordsNothing()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    DialogScript script;
    script.handler = [&](const Dialogs::Request &request, QDialog *modal) {
        Dialogs::Reply reply;
        // The parent folders do not exist and are not made for a copy, so the write fails.
        if (request.kind == Dialogs::Kind::SaveFile)
            reply.path = tree.dir.path() + QStringLiteral("/no/such/folder/copy.log");
        if (request.kind == Dialogs::Kind::Modal)
            qobject_cast<TFrmViewLog *>(modal)->MenuSave->trigger();
        return reply;
    };
    main.ViewLog->trigger();
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(script.ofKind(Dialogs::Kind::Error).first().title, QStringLiteral("Velmarin"));
    // A save entry would have to be pending here, as it is after a successful copy; the failure
    // must leave none.
    QVERIFY(main.SysLog().PendingLines().isEmpty());
}

void TestShell::viewerLayout()
{
    // The form can be had without a showing, so no log file is needed behind this path.
    TSysLog log(QStringLiteral("/unused.log"));
    TFrmViewLog *viewer = log.Viewer();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("查看日志"));
    QCOMPARE(captions(viewer->MainMenu1->actions().first()->menu()),
             (QStringList{"保存(&S)...", "清空(&C)", "", "退出(&X)"}));
    QCOMPARE(viewer->HeaderControl1->count(), 4);
    const QList<int> widths = {70, 80, 70, 200};
    const QStringList names = {"日期", "时间", "操作", "对象"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(viewer->HeaderControl1->sectionSize(i), widths[i]);
        QCOMPARE(viewer->HeaderControl1->sectionResizeMode(i), QHeaderView::Fixed);
        QCOMPARE(viewer->HeaderControl1->model()->headerData(i, Qt::Horizontal).toString(), names[i]);
    }
    // Asked with isHidden and not isVisible, because a child of a window that is not shown is
    // never visible, whatever its own setting.
    QVERIFY(viewer->Panel1->isHidden());
    QVERIFY(viewer->BitBtn3->isDefault());
    // "退出(&X)" presses "关闭", which ends the showing.
    QSignalSpy accepted(viewer, &QDialog::accepted);
    viewer->MenuExit->trigger();
    QCOMPARE(accepted.size(), 1);
}

// ---------------------------------------------------------------------------
// The main window's start-up

void TestShell::startupInProcess()
{
    InstallTree tree;
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    // Start-up adds its section to this file, and the print program's own section has to come
    // through unchanged.
    writeBytes(tree.bin() + QStringLiteral("KelvoPrt.ini"), "[prtfile]\r\npath=/keep/me.dda\r\n");
    // Windows of earlier tests registered on the same object.
    FakePlatform::current->registered.clear();

    TFrmMain main(tree.startup());
    // Nothing had created the settings file; start-up writes it even when there are no settings to
    // carry over.
    QVERIFY(QFile::exists(tree.bin() + QStringLiteral("Kelvo.ini")));
    QVERIFY(QFileInfo(tree.root() + QStringLiteral("data")).isDir());
    QCOMPARE(FakePlatform::current->registered, QStringList{tree.root() + QStringLiteral("|2.0.0")});
    // The root is derived from the executable path in the start-up parameters, so it has to match
    // the tree's own text to the slash.
    QCOMPARE(main.SysPath().RootPath, tree.root());
    QCOMPARE(main.DataFolder, tree.root() + QStringLiteral("data/"));
    QCOMPARE(main.TreeRootName, QStringLiteral("数据文件"));
    QVERIFY(main.InputValid);
    QVERIFY(!main.TreeMode);
    QCOMPARE(main.windowTitle(), QStringLiteral("Velmarin"));

    const IniFile print(tree.bin() + QStringLiteral("KelvoPrt.ini"));
    // The same fixed order of keys as in the ravePaths rows, although the fixture lists the .dda
    // kind first.
    QCOMPARE(print.readSection(QStringLiteral("ravepath")), (QStringList{"dma", "dda"}));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dma")),
             tree.config() + QStringLiteral("dma/rave.rav"));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dda")),
             tree.config() + QStringLiteral("dda/rave.rav"));
    QCOMPARE(print.readString(QStringLiteral("prtfile"), QStringLiteral("path")), QStringLiteral("/keep/me.dda"));

    // "启动" waits in memory until the first flush.
    QCOMPARE(operations(main.SysLog().PendingLines()), QStringList{"启动"});
    QVERIFY(!QFile::exists(tree.log()));
}

// Items as "caption" or "caption|shortcut"; "" is a separator.
QStringList menuItems(const QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions()) {
        // The portable form keeps the key names the same on each platform and in each language.
        const QString keys = a->shortcut().toString(QKeySequence::PortableText);
        items << (keys.isEmpty() ? a->text() : a->text() + QLatin1Char('|') + keys);
    }
    return items;
}

void TestShell::menuBar_data()
{
    QTest::addColumn<int>("position");          // in the menu bar; -1 for a submenu
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("exact");            // false: more items may follow

    QTest::newRow("file") << 0 << "MenuFile" << "文件"
                          << QStringList{"新建(&N)", "打开(&O)", "保存|Ctrl+S", "另存为...|Ctrl+A", "最近打开文件列表", "",
                                         "提交广告申请", "", "打印", "", "退出"}
                          << true;
    // The submission menu hangs in the file menu and not in the bar, so it is looked up by name
    // without a position.
    QTest::newRow("submission") << -1 << "MenuSend" << "提交广告申请"
                                << QStringList{"通过Web提交|Ctrl+W", "通过EMail提交|Ctrl+M", "导出|Ctrl+E"} << true;
    QTest::newRow("edit") << 1 << "MenuEdit" << "编辑(&E)"
                          << QStringList{"撤消|Ctrl+Z", "", "剪切|Ctrl+X", "复制|Ctrl+C", "粘贴|Ctrl+V", "删除|Del"}
                          << true;
    QTest::newRow("view") << 2 << "MenuView" << "视图(&V)"
                          << QStringList{"工具栏(&T)", "导航栏(&B)", "状态栏(&S)", "文件夹", "",
                                         "下一页|Ctrl+Alt+O", "上一页|Ctrl+Alt+P", "顶部|Ctrl+Alt+T",
                                         "底部|Ctrl+Alt+B", "向下滚动", "向上滚动", "", "居左", "居中", "居右"}
                          << true;
    QTest::newRow("tools") << 3 << "MenuTools" << "工具(&T)"
                           << QStringList{"在线更新|Ctrl+U", "", "查看日志...|Ctrl+L", "", "设置...|Ctrl+O"} << true;
    QTest::newRow("window") << 4 << "MenuWindow" << "窗口"
                            << QStringList{"水平排列", "垂直排列", "层叠排列", "", "关闭当前窗口|Ctrl+F4", "关闭所有窗口"}
                            << true;
    // help.ini appends its documents.
    QTest::newRow("help") << 5 << "MenuHelp" << "帮助(&H)" << QStringList{"", "使用说明|F1", "关于|Ctrl+F1"}
                          << false;
}

void TestShell::menuBar()
{
    QFETCH(int, position);
    QFETCH(QString, menuName);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(bool, exact);

    InstallTree tree;
    TFrmMain main(tree.startup());
    const QList<QAction *> bar = main.menuBar()->actions();
    // Checked before the positions are used as indexes into the bar.
    QCOMPARE(bar.size(), 6);
    // Found by object name and compared with the bar afterwards, so a menu in the wrong place and
    // a missing menu fail differently.
    auto *menu = main.findChild<QMenu *>(menuName);
    QVERIFY(menu);
    if (position >= 0)
        QCOMPARE(bar.at(position)->menu(), menu);
    QCOMPARE(menu->title(), title);
    const QStringList shown = menuItems(menu);
    // When more items may follow, just the leading ones are compared; mid() cuts the shown list to
    // the expected length.
    QCOMPARE(exact ? shown : shown.mid(0, items.size()), items);
    // A separator that opens a menu is drawn, as the menu is laid out.
    if (items.first().isEmpty())
        QVERIFY(!menu->separatorsCollapsible());
}

void TestShell::toolBarOrder()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    QStringList names;
    for (QAction *a : main.ToolBar1->actions()) {
        // A separator becomes an empty name, so the expected list fixes the groups as well as the
        // order.
        names << (a->isSeparator() ? QString() : a->objectName());
        // The tip is read from the button and not from the action, because the button is what the
        // user points at.
        if (!a->isSeparator())
            QVERIFY2(!main.ToolBar1->widgetForAction(a)->toolTip().isEmpty(), qPrintable(a->objectName()));
    }
    QCOMPARE(names, (QStringList{"FileNew1", "FileOpen1", "FileSave1", "FilePrint", "", "EditCut1", "EditCopy1",
                                 "EditPaste1", "EditDelete1", "EditUndo1", "", "SendWeb", "SendEMail", "SendExport", "",
                                 "Update", "ViewLog", "Options", "", "WindowCascade1", "WindowTileHorizontal1",
                                 "WindowTileVertical1", "", "HelpOnHelp1"}));
    // The button has a text of its own, without the dots that the menu item ends with.
    QCOMPARE(main.ToolBar1->widgetForAction(main.Options)->property("text").toString(), QStringLiteral("设置"));
    QCOMPARE(main.ViewLog->toolTip(), QStringLiteral("查看系统日志"));
}

void TestShell::laterCommandsStayDisabled_data()
{
    QTest::addColumn<QString>("actionName");
    for (const char *name : {"Update"})
        QTest::newRow(name) << name;
}

void TestShell::laterCommandsStayDisabled()
{
    QFETCH(QString, actionName);
    InstallTree tree;
    // With kinds configured the window has what documents need, so a disabled action is not due to
    // an empty configuration.
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    TFrmMain main(tree.startup());
    auto *action = main.findChild<QAction *>(actionName);
    QVERIFY(action);
    QVERIFY(!action->isEnabled());
    // Neither a new document nor the document groups switch them on.
    main.EnableDocumentActions(true);
    QVERIFY(!action->isEnabled());
}

void TestShell::kindItemsAndDropDowns()
{
    InstallTree tree;
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    TFrmMain main(tree.startup());
    // Two menus of the menu bar and two drop-downs of the tool bar offer the same kinds and are
    // checked alike.
    for (QMenu *menu : {main.New1, main.PMNew, main.Open1, main.PMOpen}) {
        QCOMPARE(captions(menu), (QStringList{"药品广告", "医疗器械广告"}));
        // The item carries the kind's index in the list, which is how a choice leads back to its
        // kind.
        QCOMPARE(menu->actions().at(0)->data().toInt(), 0);
        QCOMPARE(menu->actions().at(1)->data().toInt(), 1);
        QVERIFY(menu->actions().at(1)->isEnabled());
    }
    QCOMPARE(main.TBNew->menu(), main.PMNew);
    QCOMPARE(main.TBOpen->menu(), main.PMOpen);
    // A click has to open the list at once, because without a kind there is nothing to create or
    // open.
    QCOMPARE(main.TBNew->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(main.TBOpen->popupMode(), QToolButton::InstantPopup);
}

void TestShell::documentActionsStartDisabled()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    const QList<QAction *> groups = main.PrintGroup() + main.SaveGroup() + main.SubmitGroup();
    // Comparing the joined list fixes the members and their order. In an empty window not one of
    // them may be enabled.
    QCOMPARE(groups, (QList<QAction *>{main.FilePrint, main.WindowCloseAll1, main.FileSave1, main.FileSaveAs1,
                                       main.SendWeb, main.SendEMail, main.SendExport}));
    for (QAction *action : groups)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

    // Once a command is wired, the groups switch it.
    main.WireCommand(main.FileSave1, false);
    main.WireCommand(main.FilePrint, false);
    // The submission actions are not wired here and are still expected to follow the switch.
    main.EnableDocumentActions(true);
    QVERIFY(main.FileSave1->isEnabled());
    QVERIFY(main.FilePrint->isEnabled());
    for (QAction *action : main.SubmitGroup())
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    // The save group can be switched off alone while a document stays open, so printing remains
    // enabled.
    main.EnableSaveGroup(false);
    QVERIFY(!main.FileSave1->isEnabled());
    QVERIFY(main.FilePrint->isEnabled());
    // Leaving and viewing the log do not depend on a document.
    QVERIFY(main.FileExit1->isEnabled());
    QVERIFY(main.ViewLog->isEnabled());
}

void TestShell::languageQuestion_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("simplified chinese: no question") << true << QList<int>{} << 0 << false;
    QTest::newRow("yes then yes") << false << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::Yes)} << 2
                                  << false;
    // The second question is a warning: its answer is asked for but does not stop the program.
    QTest::newRow("yes then no still runs")
        << false << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::No)} << 2 << false;
    // The first No ends the matter, so the second question is not asked and one answer is enough.
    QTest::newRow("no ends the program") << false << QList<int>{int(Dialogs::Answer::No)} << 1 << true;
}

void TestShell::languageQuestion()
{
    QFETCH(bool, chinese);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);

    InstallTree tree;
    // Set before the window is built, so it holds whenever start-up asks for it.
    FakePlatform::current->chinese = chinese;
    TFrmMain main(tree.startup());
    DialogScript script;
    script.handler = [&](const Dialogs::Request &, QDialog *) {
        Dialogs::Reply reply;
        // Unexpected further questions get the default reply; the count below then reports them
        // instead of a crash on an empty list.
        if (!answers.isEmpty())
            reply.answer = Dialogs::Answer(answers.takeFirst());
        return reply;
    };
    main.show();
    // The question comes from the event loop after the window is shown, not from show() itself, so
    // it has to be waited for.
    QTRY_VERIFY(script.seen.size() >= questions);
    // Gives one question too many the time to turn up; where none is expected, the wait above has
    // passed at once.
    QTest::qWait(20);
    // Put back before the checks, because a failing check leaves the test and later tests would
    // then be asked about the language.
    FakePlatform::current->chinese = true;

    QCOMPARE(script.seen.size(), questions);
    const QStringList texts = {QStringLiteral("该版本不支持非简体中文版的操作系统，您是否继续使用？"),
                               QStringLiteral("您在该系统下使用本软件，可能会出现意料不到的问题，建议您仅做试用！")};
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(script.seen[i].kind, Dialogs::Kind::Question);
        QCOMPARE(script.seen[i].text, texts[i]);
        QCOMPARE(script.seen[i].title, QStringLiteral("Velmarin"));
        QCOMPARE(script.seen[i].buttons, Dialogs::Buttons::YesNo);
    }
    QCOMPARE(main.ShuttingDown(), closed);
    QCOMPARE(main.isVisible(), !closed);
    // Ending through the question is a regular shutdown: the queued start entry and the exit entry
    // are flushed.
    if (closed)
        QCOMPARE(operations(tree.logLines()), (QStringList{"启动", "退出"}));
}

void TestShell::viewChecks_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("widgetName");
    QTest::newRow("tool bar") << "ViewToolBar" << "ToolBar1";
    QTest::newRow("tab strip") << "ViewNavBar" << "TC";
    QTest::newRow("status bar") << "ViewStatusBar" << "StatusBar1";
    QTest::newRow("folder panel") << "ViewFolder" << "PanelFolder";
}

void TestShell::viewChecks()
{
    QFETCH(QString, actionName);
    QFETCH(QString, widgetName);
    InstallTree tree;
    TFrmMain main(tree.startup());
    // A widget counts as visible just when its window is shown too.
    main.show();
    auto *action = main.findChild<QAction *>(actionName);
    auto *widget = main.findChild<QWidget *>(widgetName);
    QVERIFY(action && widget);
    QVERIFY(main.MenuView->actions().contains(action));
    QVERIFY(action->isCheckable() && action->isChecked());
    QVERIFY(widget->isVisible());
    // The item is a toggle that starts checked, so the first trigger hides the part and the second
    // one brings it back.
    action->trigger();
    QVERIFY(!action->isChecked());
    QVERIFY(!widget->isVisible());
    action->trigger();
    QVERIFY(action->isChecked());
    QVERIFY(widget->isVisible());
}

void TestShell::folderPanelButtonFollowsViewItem()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    main.show();
    // The button means closing, so it is the inverse of the menu item: not checked while the panel
    // is open.
    QVERIFY(!main.TBCloseFolder->isChecked());
    QCOMPARE(main.TBCloseFolder->toolTip(), QStringLiteral("关闭文件夹列表"));

    // Button and menu item act on each other. A click hides the panel and clears the item, and the
    // item in turn sets or clears the button, without an endless round of signals.
    main.TBCloseFolder->click();
    QVERIFY(!main.PanelFolder->isVisible());
    QVERIFY(!main.ViewFolder->isChecked());

    main.ViewFolder->trigger();
    QVERIFY(main.PanelFolder->isVisible());
    QVERIFY(!main.TBCloseFolder->isChecked());

    main.ViewFolder->trigger();
    QVERIFY(main.TBCloseFolder->isChecked());
    QVERIFY(!main.PanelFolder->isVisible());
}

void TestShell::statusBarMirrorsToolTips()
{
    InstallTree tree;
    TFrmMain main(tree.startup());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QWidget *refresh = main.TBRefresh;
    // Made by hand, so the test need not move the mouse and wait for the tip delay. The event
    // takes the position in the widget and on the screen.
    QHelpEvent buttonTip(QEvent::ToolTip, refresh->rect().center(), refresh->mapToGlobal(refresh->rect().center()));
    QApplication::sendEvent(refresh, &buttonTip);
    // sendEvent returns after the event was handled, so the message can be read at once.
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("刷新数据文件列表"));

    QWidget *logButton = main.ToolBar1->widgetForAction(main.ViewLog);
    QHelpEvent logTip(QEvent::ToolTip, QPoint(2, 2), logButton->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(logButton, &logTip);
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("查看系统日志"));

    // Tabs have tips of their own within one widget, so the position of the event has to lie
    // inside the tab for its tip to be found.
    const int tab = main.TC->addTab(QStringLiteral("a.dda"));
    main.TC->setTabToolTip(tab, QStringLiteral("/data/a.dda"));
    const QPoint inTab = main.TC->tabRect(tab).center();
    QHelpEvent tabTip(QEvent::ToolTip, inTab, main.TC->mapToGlobal(inTab));
    QApplication::sendEvent(main.TC, &tabTip);
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("/data/a.dda"));
}

void TestShell::treeShowsDataFolderUnderItsOwnName()
{
    InstallTree tree;
    const QString folder = tree.dir.path() + QStringLiteral("/mydata/");
    QDir().mkpath(folder + QStringLiteral("sub"));
    writeBytes(folder + QStringLiteral("a.dda"), "x");
    // A neighbour of the data folder. The tree must start at the data folder and not show what
    // lies beside it.
    QDir().mkpath(tree.dir.path() + QStringLiteral("/sibling"));
    writeBytes(tree.bin() + QStringLiteral("Kelvo.ini"),
               TextCodec::encode(QStringLiteral("[appcfg]\r\ndatapath=%1\r\ntreerootname=我的申请\r\n").arg(folder)));

    TFrmMain main(tree.startup());
    QCOMPARE(main.DataFolder, folder);
    TTreeRootProxy *proxy = main.TreeProxy();
    QVERIFY(proxy);
    const QModelIndex root = main.STVData->rootIndex();
    // A single top row stands for the data folder, under the configured name instead of its name
    // on disk.
    QCOMPARE(proxy->rowCount(root), 1);
    const QModelIndex top = proxy->index(0, 0, root);
    QCOMPARE(top.data().toString(), QStringLiteral("我的申请"));
    // Cleaned on both sides, so a trailing slash does not count as a difference.
    QCOMPARE(QDir::cleanPath(main.TreeNodePath(top)), QDir::cleanPath(folder));
    // The model reads folders in the background and inserts rows while the test waits; a plain
    // index need not stay valid over that.
    const QPersistentModelIndex topNode(top);
    QTRY_COMPARE(proxy->rowCount(topNode), 2);
    QStringList names;
    for (int row = 0; row < 2; ++row)
        names << proxy->index(row, 0, topNode).data().toString();
    // The test is about which names are there, so it does not depend on the sorting of the tree.
    names.sort();
    QCOMPARE(names, (QStringList{"a.dda", "sub"}));
    QVERIFY(main.TreeModel()->isReadOnly());

    // Files made later show up only after a refresh.
    writeBytes(folder + QStringLiteral("b.dda"), "x");
    // Leaves time for a change notice to arrive. The count must stay at 2, because the tree does
    // not follow the folder by itself.
    QTest::qWait(50);
    QCOMPARE(proxy->rowCount(topNode), 2);
    main.ActRefreshTree->trigger();
    // The refresh may replace the proxy, so it is fetched again and the earlier pointer and
    // indexes are not used any more.
    QVERIFY(main.TreeProxy() != nullptr);
    QCOMPARE(main.TreeProxy()->rowCount(main.STVData->rootIndex()), 1);
    const QPersistentModelIndex newTop(main.TreeProxy()->index(0, 0, main.STVData->rootIndex()));
    QCOMPARE(newTop.data().toString(), QStringLiteral("我的申请"));
    QTRY_COMPARE(main.TreeProxy()->rowCount(newTop), 3);

    // A data folder that went away leaves the tree as it was.
    TTreeRootProxy *before = main.TreeProxy();
    QDir(folder).removeRecursively();
    // The same pointer afterwards shows that the refresh gave up before it built anything new.
    main.RefreshTree();
    QCOMPARE(main.TreeProxy(), before);
}

void TestShell::commandLineFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one existing file") << QStringList{"FILE"} << true;
    // Two arguments open nothing, although both name an existing file.
    QTest::newRow("two arguments") << QStringList{"FILE", "FILE"} << false;
    QTest::newRow("missing file") << QStringList{"/no/such/file.dda"} << false;
    QTest::newRow("none") << QStringList{} << false;
}

void TestShell::commandLineFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, opens);
    InstallTree tree;
    const QString file = tree.dir.path() + QStringLiteral("/a.dda");
    writeBytes(file, "x");
    // The real path is known just here; a row without the placeholder stays as it is.
    arguments.replaceInStrings(QStringLiteral("FILE"), file);

    DialogScript script;
    ObservedMain main(tree.startup(arguments));
    main.show();
    // The file is opened on activation and not on showing, so the window has to become active.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The opening may be queued behind the activation, so the event loop gets a moment to deliver
    // it.
    QTest::qWait(20);
    QCOMPARE(main.opened, opens ? QStringList{file} : QStringList());

    // Only the first activation opens it.
    QWidget other;
    other.show();
    // Another window takes the activation away, so that coming back gives the main window a second
    // one.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::qWait(20);
    QCOMPARE(main.opened.size(), opens ? 1 : 0);
    // A missing file or a surplus argument is passed over without a message.
    QVERIFY(script.seen.isEmpty());
}

void TestShell::fileFromOtherStart_data()
{
    QTest::addColumn<bool>("beforeActivation");
    QTest::addColumn<bool>("withCommandLineFile");
    QTest::newRow("running window opens it at once") << false << false;
    // The command-line file first, then what later starts handed over.
    QTest::newRow("before the first activation, after the command-line file") << true << true;
    // The held-back file must be opened even when there is no command-line file to trigger the
    // opening.
    QTest::newRow("before the first activation, no command-line file") << true << false;
}

void TestShell::fileFromOtherStart()
{
    QFETCH(bool, beforeActivation);
    QFETCH(bool, withCommandLineFile);
    InstallTree tree;
    const QString first = tree.dir.path() + QStringLiteral("/first.dda");
    const QString handed = tree.dir.path() + QStringLiteral("/申请 表.dda");
    writeBytes(first, "x");
    writeBytes(handed, "x");

    DialogScript script;
    ObservedMain main(tree.startup(withCommandLineFile ? QStringList{first} : QStringList()));
    if (beforeActivation) {
        // Another start reaches the window as a file-open event. Before the first activation the
        // path is just kept, so nothing may be opened yet.
        QFileOpenEvent early(handed);
        QCoreApplication::sendEvent(&main, &early);
        QVERIFY(main.opened.isEmpty());
    }
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Waits for the command-line file, so that a later hand-over cannot come ahead of it.
    if (withCommandLineFile)
        QTRY_VERIFY(!main.opened.isEmpty());
    // The first activation has run.
    QTest::qWait(20);
    if (!beforeActivation) {
        // The window is minimized to show that a file from another start also brings it back up.
        main.showMinimized();
        QFileOpenEvent later(handed);
        QCoreApplication::sendEvent(&main, &later);
        QVERIFY(!main.isMinimized());
    }
    // Once activation has run, a kept file follows the command-line file; order and number both
    // count.
    QStringList expected{handed};
    if (withCommandLineFile)
        expected.prepend(first);
    QTRY_COMPARE(main.opened, expected);
    // A second wait after the match, since the list would still pass above if a repeated opening
    // were on its way.
    QTest::qWait(20);
    QCOMPARE(main.opened, expected);
    QVERIFY(script.seen.isEmpty());
}

void TestShell::shutdownWritesExitAndCanBeRefused()
{
    InstallTree tree;
    ObservedMain main(tree.startup());
    main.show();
    // A refusal must leave no trace: the window stays, the shutdown flag stays off and no log is
    // written.
    main.allowClose = false;
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QVERIFY(!main.ShuttingDown());
    QVERIFY(!QFile::exists(tree.log()));

    main.allowClose = true;
    // The exit item takes the same way as closing the window; this time the documents agree, and
    // the exit entry is flushed together with the start entry.
    main.FileExit1->trigger();
    QVERIFY(!main.isVisible());
    QVERIFY(main.ShuttingDown());
    const QStringList lines = tree.logLines();
    QCOMPARE(operations(lines), (QStringList{"启动", "退出"}));
    QVERIFY(lines.last().contains(QStringLiteral("系统")));
}

void TestShell::commandLineFileWaitsForLanguageQuestion_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("opens");
    // One answer for the row that ends at once, two for the row that goes on; the handler takes
    // one per question and would run out otherwise.
    QTest::newRow("no: ends without opening") << QList<int>{int(Dialogs::Answer::No)} << false;
    QTest::newRow("yes: opened afterwards")
        << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::Yes)} << true;
}

void TestShell::commandLineFileWaitsForLanguageQuestion()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, opens);
    InstallTree tree;
    const QString file = tree.dir.path() + QStringLiteral("/a.dda");
    writeBytes(file, "x");
    FakePlatform::current->chinese = false;

    ObservedMain main(tree.startup({file}));
    DialogScript script;
    QStringList openedDuringQuestion;
    script.handler = [&](const Dialogs::Request &, QDialog *) {
        // A real question runs the event loop while it waits: activations
        // and timers come in meanwhile.
        if (script.seen.size() == 1) {
            // Activation is what normally opens the file, so it is forced while the question is
            // still unanswered.
            main.activateWindow();
            // The window also has a timer for the case that no activation comes. The wait is
            // longer than that, so the timer too gets its chance to open the file too early.
            QTest::qWait(TFrmMain::ActivationFallbackMs + 200);
            openedDuringQuestion = main.opened;
        }
        Dialogs::Reply reply;
        reply.answer = Dialogs::Answer(answers.takeFirst());
        return reply;
    };
    main.show();
    QTRY_VERIFY(!script.seen.isEmpty());
    // Long enough for the timer to act after the last answer, in case no further activation
    // arrives.
    QTest::qWait(TFrmMain::ActivationFallbackMs + 200);
    FakePlatform::current->chinese = true;

    QVERIFY(openedDuringQuestion.isEmpty());
    // The file is kept over the question and opened once afterwards, or dropped when the answer
    // ends the program.
    QCOMPARE(main.opened, opens ? QStringList{file} : QStringList());
    QCOMPARE(main.ShuttingDown(), !opens);
}

void TestShell::shutdownCompletesWhenLogCannotBeWritten()
{
    InstallTree tree;
    // A folder where the log file should be: the final write fails.
    QDir().mkpath(tree.log());
    TFrmMain main(tree.startup());
    main.show();
    DialogScript script;
    // The failed write is reported but does not refuse the closing, otherwise the user could not
    // leave the program.
    QVERIFY(main.close());
    QVERIFY(!main.isVisible());
    QVERIFY(main.ShuttingDown());
    const QList<Dialogs::Request> errors = script.ofKind(Dialogs::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().title, QStringLiteral("Velmarin"));
    // The message has to name the file, as the user could not tell otherwise what was not written.
    QVERIFY(errors.first().text.contains(tree.log()));
    QCOMPARE(script.seen.size(), 1);
    // The failed flush keeps its entries even now, the exit entry among them.
    QCOMPARE(operations(main.SysLog().PendingLines()), (QStringList{"启动", "退出"}));
}

void TestShell::shutdownAnimationCompletes()
{
    InstallTree tree;
    TStartup startup = tree.startup();
    startup.animateClose = true;
    TFrmMain main(startup);
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Remembered before closing, since the animation changes the geometry.
    const QPoint centre = main.geometry().center();
    QVERIFY(main.close());
    QVERIFY(!main.isVisible());
    // close() returns after the animation has run, so the window has already shrunk from 400 by
    // 300 to its last small size.
    QVERIFY(main.width() < 20 && main.height() < 20);
    // The window shrinks towards its centre. Halving odd sizes shifts the centre by a pixel, so a
    // distance of 2 over both axes is allowed.
    QVERIFY((main.geometry().center() - centre).manhattanLength() <= 2);
    QCOMPARE(operations(tree.logLines()), (QStringList{"启动", "退出"}));
}

void TestShell::badInputStillStarts_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("config.ini missing") << "no-config";
    QTest::newRow("config.ini unreadable") << "config-is-folder";
    QTest::newRow("malformed config.ini") << "malformed";
    QTest::newRow("template missing") << "template-missing";
    QTest::newRow("settings files cannot be written") << "read-only-bin";
    QTest::newRow("data folder cannot be made") << "data-is-file";
}

void TestShell::badInputStillStarts()
{
    QFETCH(QString, situation);
    InstallTree tree;
    // The expected number of kinds; it stays zero where the configuration is missing or
    // unreadable, and in the case of the data folder, which brings none.
    int kinds = 0;
    if (situation == QLatin1String("config-is-folder")) {
        // A folder under the file's name makes opening it as a file fail for each user, root
        // included, which permission bits would not.
        QDir().mkpath(tree.config() + QStringLiteral("config.ini"));
    } else if (situation == QLatin1String("malformed")) {
        tree.useConfig(QStringLiteral("malformed.ini"));
        kinds = 2;
    } else if (situation == QLatin1String("template-missing")) {
        // The tree holds just config.ini, so the templates named in it do not exist. The kinds are
        // still listed.
        tree.useConfig(QStringLiteral("two_kinds.ini"));
        kinds = 2;
    } else if (situation == QLatin1String("read-only-bin")) {
        // Folders where the files should be stand for files nobody may write.
        tree.useConfig(QStringLiteral("two_kinds.ini"));
        QDir().mkpath(tree.bin() + QStringLiteral("Kelvo.ini"));
        QDir().mkpath(tree.bin() + QStringLiteral("KelvoPrt.ini"));
        kinds = 2;
    } else if (situation == QLatin1String("data-is-file")) {
        // A file in the place of the folder keeps start-up from making it.
        writeBytes(tree.root() + QStringLiteral("data"), "not a folder");
    }

    // Without a handler the script still records, so the check near the end can show that no
    // problem was put to the user.
    DialogScript script;
    auto main = std::make_unique<TFrmMain>(tree.startup());
    main->show();
    QCOMPARE(main->Kinds().size(), kinds);
    QCOMPARE(main->New1->actions().size(), kinds);
    if (situation == QLatin1String("malformed")) {
        // The readable parts of a malformed file are still used; both ends of the list are
        // sampled.
        QCOMPARE(main->Kinds().at(0).Extension, QStringLiteral(".dda"));
        QCOMPARE(main->Kinds().at(1).MenuCaption, QStringLiteral("医疗器械广告"));
    }
    if (situation == QLatin1String("data-is-file")) {
        // The path is kept although no folder is there, and the tree is left without a model.
        QCOMPARE(main->DataFolder, tree.root() + QStringLiteral("data/"));
        QVERIFY(!main->TreeProxy());
    }
    QVERIFY(script.seen.isEmpty());
    main->close();
    QVERIFY(!main->isVisible());
}

// ---------------------------------------------------------------------------
// The style's own drawing of Fusion's band and frame

void TestShell::styleDrawsFusionPixels_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("darkPalette");
    QTest::newRow("toolbar band, full width") << "band" << QSize(1280, 30) << false;
    // The band is taller than a usual tool bar, so drawing made for one height alone would show.
    QTest::newRow("toolbar band, narrow and tall") << "band" << QSize(90, 70) << false;
    QTest::newRow("toolbar band, dark palette") << "band" << QSize(640, 28) << true;
    QTest::newRow("tab frame, folder panel") << "frame" << QSize(200, 900) << false;
    // So small that the opposite edges and corners of the frame nearly meet, where a shortcut in
    // the drawing would overlap.
    QTest::newRow("tab frame, small") << "frame" << QSize(5, 6) << false;
    QTest::newRow("tab frame, dark palette") << "frame" << QSize(300, 400) << true;
}

void TestShell::styleDrawsFusionPixels()
{
    QFETCH(QString, element);
    QFETCH(QSize, size);
    QFETCH(bool, darkPalette);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(fusion);
    TAppStyle ours;
    // A second Fusion object, separate from the one the unique_ptr deletes, so the two styles
    // share no instance.
    ours.setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The widgets are not shown; they are there because the options are initialised from them and
    // the styles receive them as context.
    QMainWindow window;
    QToolBar *band = window.addToolBar(QStringLiteral("band"));
    auto *tabs = new QTabWidget(&window);
    // One palette for both renderings, so a difference in colour can come from the drawing alone.
    QPalette palette = fusion->standardPalette();
    if (darkPalette) {
        palette.setColor(QPalette::Window, QColor(53, 57, 61));
        palette.setColor(QPalette::Button, QColor(70, 74, 80));
    }

    auto render = [&](QStyle &style) {
        QImage image(size, QImage::Format_RGB32);
        // A loud colour that neither palette is expected to use: pixels that one style leaves
        // unpainted and the other paints stand out.
        image.fill(QColor(200, 30, 120));
        QPainter painter(&image);
        if (element == QLatin1String("band")) {
            QStyleOptionToolBar option;
            // initFrom fills in palette, rectangle and state from the widget, so the test's own
            // values have to come after it.
            option.initFrom(band);
            option.palette = palette;
            option.rect = image.rect();
            option.state |= QStyle::State_Horizontal;
            option.toolBarArea = Qt::TopToolBarArea;
            // A single bar alone in its line at the top; the lines Fusion draws at the edges
            // depend on area and position.
            option.positionOfLine = QStyleOptionToolBar::OnlyOne;
            style.drawControl(QStyle::CE_ToolBar, &option, &painter, band);
        } else {
            QStyleOptionTabWidgetFrame option;
            option.initFrom(tabs);
            option.palette = palette;
            option.rect = image.rect();
            option.shape = QTabBar::RoundedNorth;
            style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
        }
        return image;
    };
    // The expectation is rendered on the spot and not stored, so it follows the Qt in use.
    const QImage expected = render(*fusion);
    const QImage actual = render(ours);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                     .arg(x).arg(y)
                                     .arg(actual.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
}

void TestShell::processStartupWrites()
{
    InstallTree tree;
    installProgram(tree);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    QTemporaryDir home;
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess kelvo;
    // Home and runtime folder belong to this test alone, so the single-instance lock of another
    // program cannot end this one early.
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The program closes itself once its window is shown, so the test needs no connection to it.
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    kelvo.setProcessEnvironment(env);
    kelvo.start(tree.exe(), {});
    QVERIFY(kelvo.waitForFinished(60000));
    // Asked before the exit code, which means nothing after a crash.
    QCOMPARE(kelvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvo.exitCode(), 0);

    QVERIFY(QFile::exists(tree.bin() + QStringLiteral("Kelvo.ini")));
    QVERIFY(QFileInfo(tree.root() + QStringLiteral("data")).isDir());
    const IniFile print(tree.bin() + QStringLiteral("KelvoPrt.ini"));
    QCOMPARE(print.readSection(QStringLiteral("ravepath")), (QStringList{"dma", "dda"}));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dda")),
             tree.config() + QStringLiteral("dda/rave.rav"));
    // The program writes its registration to this file instead of a registry; the key path serves
    // as the section name.
    const IniFile registry(home.path() + QStringLiteral("/registry.conf"));
    const QString key = QStringLiteral("Software\\Tamrel\\Kelvo");
    QCOMPARE(registry.readString(key, QStringLiteral("SetupPath")), tree.root());
    QCOMPARE(registry.readString(key, QStringLiteral("Version")), QStringLiteral("2.0.0"));
    QCOMPARE(operations(tree.logLines()), (QStringList{"启动", "退出"}));
    // A dialog would have left a record, so the missing file shows that start-up asked and
    // reported nothing.
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/dialogs.jsonl")));
}

void TestShell::processSecondInstanceEndsSilently()
{
    InstallTree first;
    installProgram(first);
    InstallTree second;
    installProgram(second);
    QTemporaryDir home;
    // The test and both programs share the user's runtime folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(first.exe(), {});
    QVERIFY(running.waitForStarted());
    // The test looks for the window through the same runtime folder as the program. waitForStarted
    // says just that the process exists, so the window itself is polled for.
    PlatformLinux platform;
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);

    // A second start, even from another installation, ends at once.
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(second.exe(), {});
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    // The second start has to give way before it touches its own tree: no log, no settings file
    // and no dialog.
    QVERIFY(!QFile::exists(second.log()));
    QVERIFY(!QFile::exists(second.bin() + QStringLiteral("Kelvo.ini")));
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/dialogs.jsonl")));
    // The first program must not be disturbed by the attempt.
    QCOMPARE(running.state(), QProcess::Running);

    // Closes by class name and title as another program would, which leads to a regular exit with
    // code 0 and a flushed log.
    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    QVERIFY(running.waitForFinished(30000));
    QCOMPARE(running.exitCode(), 0);
    QCOMPARE(operations(first.logLines()), (QStringList{"启动", "退出"}));

    // With the first gone, a new start runs.
    QProcess later;
    QProcessEnvironment exitEnv = env;
    exitEnv.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    later.setProcessEnvironment(exitEnv);
    later.start(second.exe(), {});
    QVERIFY(later.waitForFinished(60000));
    // The tree's log begins with this run, so the start that gave way earlier has left no entry
    // even now.
    QCOMPARE(operations(second.logLines()), (QStringList{"启动", "退出"}));
}

// Kelvo draws with the raster engine. An OpenGL context made at start (by
// Qt::AA_ShareOpenGLContexts, which linking Qt WebEngine also turns on) costs
// tens of milliseconds and tens of megabytes on an X desktop; it shows as the
// GL driver and Qt's GLX integration mapped into the process.
void TestShell::processMakesNoOpenGLContext()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    // Declared before the process, so the display is still there while the program runs.
    VirtualDisplay x;
    if (x.display().isEmpty())
        QSKIP("Xvfb is not installed");
    InstallTree tree;
    installProgram(tree);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    QTemporaryDir home;
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Replaces the offscreen setting of programEnvironment, since the GL integration looked for
    // belongs to the X platform plugin.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess kelvo;
    kelvo.setProcessEnvironment(env);
    kelvo.start(tree.exe(), {});
    QVERIFY(kelvo.waitForStarted());
    // The lookup reads the variable from the test's own environment, but this program publishes in
    // a private folder. So the test switches over for finding and closing the window and then back
    // to the shared folder.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    PlatformLinux platform;
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);
    // Let the first frames be painted before looking.
    QTest::qWait(300);
    // Read while the program is running, as the mappings vanish with the process.
    const QStringList libraries = mappedLibraries(kelvo.processId());
    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    QVERIFY(kelvo.waitForFinished(30000));
    QCOMPARE(kelvo.exitCode(), 0);

    // An unread list would contain no GL library either and pass. Finding the widget library, once
    // because repeats were removed, proves that there was something to search.
    QVERIFY2(libraries.filter(QStringLiteral("libQt6Widgets")).size() == 1, "the mappings were not read");
    const QStringList glMarks{QStringLiteral("xcbglintegrations"), QStringLiteral("_dri.so"),
                              QStringLiteral("libGLX_"), QStringLiteral("libEGL_"), QStringLiteral("WebEngine"),
                              QStringLiteral("libQt6OpenGL")};
    // On failure the matching paths are printed, which tells at once what was loaded.
    for (const QString &mark : glMarks)
        QVERIFY2(libraries.filter(mark).isEmpty(), qPrintable(libraries.filter(mark).join(QLatin1Char(' '))));
}

void TestShell::processSecondStartHandsOverItsFile()
{
    InstallTree first;
    installProgram(first);
    // The shipped kinds, so that the handed file opens for real.
    const QString staged = QStringLiteral(KELVO_STAGE_DIR) + QStringLiteral("/config");
    // cp -R copies into a folder that exists and would make config/config. The folder is still
    // empty, so rmdir can take it away first.
    QDir().rmdir(first.config());
    QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), staged, first.config()}) == 0);
    InstallTree second;
    installProgram(second);
    QTemporaryDir home;
    // A name with Chinese characters and a space, which has to survive the command line and the
    // passing on to the other process.
    const QString file = home.path() + QStringLiteral("/申请 表.dda");
    QVERIFY(QFile::copy(QStringLiteral(KELVO_STAGE_DIR) + QStringLiteral("/data/sample-drug.dda"), file));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(first.exe(), {});
    QVERIFY(running.waitForStarted());
    PlatformLinux platform;
    QTRY_VERIFY_WITH_TIMEOUT(platform.findWindow(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")), 30000);

    // Started from another folder with a relative name, as a file manager may.
    // The second hand-over of the same file finds it open, as Open would.
    for (int start = 0; start < 2; ++start) {
        QProcess again;
        again.setProcessEnvironment(env);
        // The argument is a bare file name, so it means something just relative to this folder.
        // The log line checked below must hold the full path, which shows that the name was
        // resolved before the hand-over.
        again.setWorkingDirectory(home.path());
        again.start(second.exe(), {QFileInfo(file).fileName()});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(again.exitCode(), 0);
        // The handing start leaves its own tree without a log; the opening is recorded by the
        // running program.
        QVERIFY(!QFile::exists(second.log()));
        QCOMPARE(running.state(), QProcess::Running);
    }
    const QString record = home.path() + QStringLiteral("/dialogs.jsonl");
    // The handing process may end before the running one has dealt with the file, so the record is
    // polled. It does not exist until the first dialog.
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(readBytes(record)).contains(QStringLiteral("文件已经打开！")), 30000);

    QVERIFY(platform.sendClose(QStringLiteral("TFrmMain"), QStringLiteral("Velmarin")));
    QVERIFY(running.waitForFinished(30000));
    const QStringList lines = first.logLines();
    // The file was handed over twice but may be opened once; other lines, such as start and exit,
    // are not counted.
    int opened = 0;
    for (const QString &line : lines)
        opened += operationOf(line) == QStringLiteral("打开") && line.contains(file) ? 1 : 0;
    QVERIFY2(opened == 1, qPrintable(lines.join(QLatin1Char('\n'))));
    // The record has one line per dialog, so a single line means that the notice for the second
    // hand-over was the only one.
    QCOMPARE(QString::fromUtf8(readBytes(record)).count(QLatin1Char('\n')), 1);
}

// Makes the QApplication before the test object, so the application already exists when
// initTestCase changes the environment.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
