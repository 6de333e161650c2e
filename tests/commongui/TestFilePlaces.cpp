/*
 * Checks where settings, the installation record and data files live, depending on whether the
 * program's folder can be written, and how shipped files reach the user's own folders.
 * Installations are built in temporary folders, and the environment variables that steer the
 * lookup are replaced by EnvironmentValue objects, which have to exist before the call under test
 * and put the old values back at the end of the test. The later tests copy sample files or rewrite
 * the picture path inside them, then read the results back through SampleFiles, XmlDocument or as
 * raw bytes.
 */
#include "TestFiles.h"
#include "TestRegistry.h"

#include "ElementPath.h"
#include "FilePlaces.h"
#include "SampleFiles.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both paths begin with Session, the name writeDataFile gives the root element, so the root itself
// is the first step.
const QStringList PictureSteps = {QStringLiteral("Session"), QStringLiteral("AdvInfo"), QStringLiteral("AdvPic")};
const QStringList NameSteps = {QStringLiteral("Session"), QStringLiteral("AdvInfo"), QStringLiteral("Name")};

// Writes a small data file with a fixed Chinese name and the given picture path. The name is there
// to be read back, which shows whether the text survives a copy or a rewrite.
void writeDataFile(const QString &path, const QString &picture)
{
    XmlDocument doc = XmlDocument::create(QStringLiteral("Session"));
    ElementPath::SetNodeText(doc.root(), NameSteps, QStringLiteral("示例药品广告"));
    ElementPath::SetNodeText(doc.root(), PictureSteps, picture);
    doc.save(path);
}

// Sets or clears an environment variable for one test and puts it back.
class EnvironmentValue {
public:
    // A null value unsets the variable, while an empty but non-null one sets it to nothing. The
    // old state is read in the initialiser list, before the body changes it.
    EnvironmentValue(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentValue()
    {
        // m_had is kept apart from m_old because a variable that was set but empty must come back
        // as set, and an empty m_old cannot tell the two cases clearly.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestFilePlaces : public QObject {
    Q_OBJECT

private slots:
    void writableInstallationKeepsFilesBeside();
    void readOnlyInstallationUsesUserFolders();
    void userConfigFolder_data();
    void userConfigFolder();
    void userDataFolder_data();
    void userDataFolder();
    void firstStartCopiesSamples();
    void userCopyOfAnInstalledFile();
    void repoint_data();
    void repoint();
};

void TestFilePlaces::writableInstallationKeepsFilesBeside()
{
    QTemporaryDir dir;
    // Folder paths end in a slash throughout, so that file names can be appended directly.
    const QString bin = dir.filePath(QStringLiteral("kelvo/bin/"));
    QDir().mkpath(bin);
    const FilePlaces places = FilePlaces::forProgram(bin + QStringLiteral("Kelvo"));
    QVERIFY(!places.perUser());
    // With a writable program folder the path comes back unchanged.
    QCOMPARE(places.programFile(bin + QStringLiteral("Kelvo.ini")), bin + QStringLiteral("Kelvo.ini"));
    // There is no user folder to hold a record, which shows as an empty path.
    QCOMPARE(places.recordFile(), QString());
    const QString data = dir.filePath(QStringLiteral("kelvo/data/"));
    QCOMPARE(places.prepareDataFolder(data), data);
    // Nothing made on the way.
    QVERIFY(!QFileInfo::exists(data));
    QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/.config/kelvo")));
}

void TestFilePlaces::readOnlyInstallationUsesUserFolders()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("kelvo/bin/"));
    QDir().mkpath(bin);
    // Only the write right is taken away; without the execute right the folder could not be
    // entered at all.
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther);
    if (QFileInfo(bin).isWritable()) {
        // QSKIP leaves the function, so the rights have to be put back first.
        QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSKIP("Folders without write permission stay writable for this user (root); the installation test "
              "runs the programs as another user instead");
    }
    // Has to stand before forProgram, which makes the user's folder: otherwise that folder would
    // appear in the real configuration folder of whoever runs the tests.
    const EnvironmentValue config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("配置")));
    const FilePlaces places = FilePlaces::forProgram(bin + QStringLiteral("Kelvo"));
    // forProgram has made its decision by now, so the rights can return. This comes before the
    // first check because a failing QVERIFY leaves the function at once, with the folder still
    // read-only.
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(places.perUser());
    const QString user = dir.filePath(QStringLiteral("配置/kelvo/"));
    // The test made neither this folder nor its parent; forProgram did.
    QVERIFY(QFileInfo(user).isDir());
    // Only the file name carries over: bin/KelvoPrt.ini becomes kelvo/KelvoPrt.ini below the
    // configuration folder.
    QCOMPARE(places.programFile(bin + QStringLiteral("KelvoPrt.ini")), user + QStringLiteral("KelvoPrt.ini"));
    QCOMPARE(places.recordFile(), user + QStringLiteral("Kelvo.conf"));
}

void TestFilePlaces::userConfigFolder_data()
{
    QTest::addColumn<QString>("setting");   // XDG_CONFIG_HOME below the home; null: unset
    QTest::addColumn<QString>("expected");  // below the home
    QTest::newRow("unset") << QString() << QStringLiteral(".config/kelvo/");
    QTest::newRow("set") << QStringLiteral("cfg") << QStringLiteral("cfg/kelvo/");
    // The slash already there must not be doubled into cfg//kelvo/.
    QTest::newRow("set with a trailing slash") << QStringLiteral("cfg/") << QStringLiteral("cfg/kelvo/");
}

void TestFilePlaces::userConfigFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    const QString home = QDir::homePath() + QLatin1Char('/');
    // A null setting is passed on as null, not joined to the home, so that EnvironmentValue unsets
    // the variable.
    const EnvironmentValue config("XDG_CONFIG_HOME", setting.isNull() ? QString() : home + setting);
    QCOMPARE(FilePlaces::userConfigFolder(), home + expected);
}

void TestFilePlaces::userDataFolder_data()
{
    QTest::addColumn<QString>("variable");   // XDG_DOCUMENTS_DIR; "~" stands for the home; null: unset
    QTest::addColumn<QString>("userDirs");   // the XDG_DOCUMENTS_DIR line of user-dirs.dirs; empty: no file
    QTest::addColumn<QStringList>("folders"); // made below the home first
    QTest::addColumn<QString>("expected");   // below the home
    QTest::newRow("variable naming a folder")
        << QStringLiteral("~/文档") << QString() << QStringList{"文档"} << QStringLiteral("文档/Kelvo/");
    // ~/gone is never made, so the variable is passed over and the folder goes directly below the
    // home.
    QTest::newRow("variable naming nothing")
        << QStringLiteral("~/gone") << QString() << QStringList() << QStringLiteral("Kelvo/");
    // The folder docs does exist below the home, so it is the relative spelling that rules it out.
    QTest::newRow("relative variable is ignored")
        << QStringLiteral("docs") << QString() << QStringList{"docs"} << QStringLiteral("Kelvo/");
    // $HOME inside the file has to be expanded, here to the temporary home.
    QTest::newRow("from user-dirs.dirs")
        << QString() << QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/我的文档\"") << QStringList{"我的文档"}
        << QStringLiteral("我的文档/Kelvo/");
    QTest::newRow("nothing set and no Documents folder") << QString() << QString() << QStringList() << QStringLiteral("Kelvo/");
    QTest::newRow("nothing set, Documents folder") << QString() << QString() << QStringList{"Documents"}
                                                   << QStringLiteral("Documents/Kelvo/");
}

void TestFilePlaces::userDataFolder()
{
    QFETCH(QString, variable);
    QFETCH(QString, userDirs);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const EnvironmentValue homeValue("HOME", home.path());
    // Without this, an XDG_CONFIG_HOME of the surrounding session could lead to that session's
    // user-dirs.dirs.
    const EnvironmentValue config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    // A null variable stays null, so that the next line unsets XDG_DOCUMENTS_DIR instead of
    // setting it. In the other rows ~ becomes the temporary home, which is known only now.
    if (!variable.isNull())
        variable.replace(QLatin1Char('~'), home.path());
    const EnvironmentValue documents("XDG_DOCUMENTS_DIR", variable);
    // These have to exist before the lookup, since a folder that is not there gives a different
    // answer.
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(home.filePath(folder)));
    if (!userDirs.isEmpty()) {
        QDir().mkpath(home.filePath(QStringLiteral("config")));
        writeFile(home.filePath(QStringLiteral("config/user-dirs.dirs")), userDirs.toUtf8() + '\n');
    }
    QCOMPARE(FilePlaces::userDataFolder(), home.path() + QLatin1Char('/') + expected);
}

void TestFilePlaces::firstStartCopiesSamples()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("kelvo/data/"));
    QDir().mkpath(installed);
    writeFile(installed + QStringLiteral("ad.jpg"), "\xff\xd8\xff\xe0 picture");
    // The sample names its picture by the full installed path, so a plain copy would still point
    // into the installation.
    writeDataFile(installed + QStringLiteral("sample.dda"), installed + QStringLiteral("ad.jpg"));
    // A read-only sample, as in an installation the user cannot write; the copy has to be writable
    // all the same.
    QFile::setPermissions(installed + QStringLiteral("sample.dda"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const QByteArray installedBytes = readFile(installed + QStringLiteral("sample.dda"));

    // This folder does not exist yet: prepareDataFolder makes it and fills it.
    const QString user = dir.filePath(QStringLiteral("文档/Kelvo/"));
    const FilePlaces places(dir.filePath(QStringLiteral("config")), user);
    QCOMPARE(places.prepareDataFolder(installed), user);
    // The inner parentheses keep the comma of the list from splitting the macro's arguments.
    QCOMPARE(QDir(user).entryList(QDir::Files), (QStringList{"ad.jpg", "sample.dda"}));
    // The picture path in the copy has moved along: from kelvo/data/ad.jpg to the ad.jpg beside
    // the copy.
    QCOMPARE(SampleFiles::picturePath(user + QStringLiteral("sample.dda")), user + QStringLiteral("ad.jpg"));
    QVERIFY(QFileInfo(user + QStringLiteral("sample.dda")).isWritable());
    const XmlDocument copied = XmlDocument::load(user + QStringLiteral("sample.dda"));
    QCOMPARE(ElementPath::GetNodeText(copied.root(), NameSteps), QStringLiteral("示例药品广告"));
    // The path was changed in the copy alone; the installed sample keeps its bytes.
    QCOMPARE(readFile(installed + QStringLiteral("sample.dda")), installedBytes);

    // Later starts leave the folder as the user left it.
    QVERIFY(QFile::remove(user + QStringLiteral("sample.dda")));
    QCOMPARE(places.prepareDataFolder(installed), user);
    QCOMPARE(QDir(user).entryList(QDir::Files), QStringList{"ad.jpg"});
}

void TestFilePlaces::userCopyOfAnInstalledFile()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("kelvo/config/config.ini"));
    QDir().mkpath(QFileInfo(installed).path());
    writeFile(installed, "[information]\r\nOwnerName1=101011\r\n");
    QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    // A default-constructed FilePlaces has no user folders, so the installed path itself comes
    // back.
    QCOMPARE(FilePlaces().userCopy(installed), installed);

    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    const FilePlaces places(config, dir.filePath(QStringLiteral("data")));
    const QString copy = places.userCopy(installed);
    // The copy lies directly in the configuration folder; the installed file's own folder name is
    // not carried over.
    QCOMPARE(copy, config + QStringLiteral("/config.ini"));
    QCOMPARE(readFile(copy), readFile(installed));
    // The installed file is read-only, and a copy that kept those rights could not be edited.
    QVERIFY(QFileInfo(copy).isWritable());
    // What the user wrote there stays.
    writeFile(copy, "[information]\r\n101011=mine\r\n");
    QCOMPARE(places.userCopy(installed), copy);
    QCOMPARE(readFile(copy), QByteArray("[information]\r\n101011=mine\r\n"));
}

void TestFilePlaces::repoint_data()
{
    QTest::addColumn<QString>("picture");   // %FROM% and %HERE% stand for the folders
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("picture in the old folder") << QStringLiteral("%FROM%/ad.jpg") << true;
    // The folder is matched as a path, not as plain text, so a second slash does not hide it.
    QTest::newRow("old folder spelt with a doubled slash") << QStringLiteral("%FROM%//ad.jpg") << true;
    QTest::newRow("picture the user chose elsewhere") << QStringLiteral("/home/user/图片/ad.jpg") << false;
    // No other.jpg lies in the folder being worked on, so pointing to it at the new place would
    // name a file that is not there.
    QTest::newRow("picture not shipped beside the file") << QStringLiteral("%FROM%/other.jpg") << false;
    QTest::newRow("no picture") << QString() << false;
}

void TestFilePlaces::repoint()
{
    QFETCH(QString, picture);
    QFETCH(bool, rewritten);
    QTemporaryDir dir;
    // The old folder is never made: it is known by its path in the data file only, as after the
    // files have been moved elsewhere.
    const QString from = dir.filePath(QStringLiteral("stage/data"));
    const QString here = dir.filePath(QStringLiteral("安装/data"));
    // The new folder need not exist either. The files are worked on in here, while to is merely
    // the text written into them.
    const QString to = QStringLiteral("/opt/kelvo/data");
    QDir().mkpath(here);
    writeFile(here + QStringLiteral("/ad.jpg"), "\xff\xd8\xff\xe0 picture");
    // Holds an AdvInfo/AdvPic pair under a root that is not Session, so having those elements does
    // not make it a data file.
    writeFile(here + QStringLiteral("/notes.xml"), "<notes><AdvInfo><AdvPic>x</AdvPic></AdvInfo></notes>");
    picture.replace(QStringLiteral("%FROM%"), from);
    writeDataFile(here + QStringLiteral("/a.dda"), picture);
    const QByteArray before = readFile(here + QStringLiteral("/a.dda"));

    const QStringList changed = SampleFiles::repoint(here, from, to);
    QCOMPARE(changed, rewritten ? QStringList{here + QStringLiteral("/a.dda")} : QStringList());
    if (rewritten) {
        // For example, stage/data/ad.jpg becomes /opt/kelvo/data/ad.jpg: the folder is replaced
        // and the file name stays.
        QCOMPARE(SampleFiles::picturePath(here + QStringLiteral("/a.dda")), to + QStringLiteral("/ad.jpg"));
        // The rewritten file still declares GB2312, so its Chinese text has to be stored in that
        // encoding; reading the name back below shows that it was.
        QVERIFY(readFile(here + QStringLiteral("/a.dda")).startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
        const XmlDocument doc = XmlDocument::load(here + QStringLiteral("/a.dda"));
        QCOMPARE(ElementPath::GetNodeText(doc.root(), NameSteps), QStringLiteral("示例药品广告"));
    } else {
        QCOMPARE(readFile(here + QStringLiteral("/a.dda")), before);
    }
    // Pictures and other XML documents are never touched.
    QCOMPARE(readFile(here + QStringLiteral("/ad.jpg")), QByteArray("\xff\xd8\xff\xe0 picture"));
    QCOMPARE(readFile(here + QStringLiteral("/notes.xml")),
             QByteArray("<notes><AdvInfo><AdvPic>x</AdvPic></AdvInfo></notes>"));
}

KELVO_REGISTER_TEST(TestFilePlaces)

#include "TestFilePlaces.moc"
