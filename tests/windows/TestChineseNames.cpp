#include "TFileNameOrder.h"
#include "TFileTreeLister.h"
#include "TUpdateFiles.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Folders and files with Chinese names, as Simplified-Chinese users name them,
// reached by the pieces that work through the C++ library's file functions.
class TestChineseNames : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The data-file tree lists a folder of that name, and says nothing.
    void treeListsAChineseFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("申请2027"));
        writeFile(folder + QStringLiteral("/甲.dda"), "<Session/>");
        writeFile(folder + QStringLiteral("/sample.dma"), "<Session/>");
        const TFileTreeListing listing =
            TFileTreeLister::read(folder, TFileNameOrder(QLocale(QLocale::Chinese, QLocale::China)));
        QCOMPARE(listing.error, QString());
        QVERIFY(!listing.missing);
        QStringList names;
        for (const TFileTreeEntry &entry : listing.entries)
            names << entry.name;
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("sample.dma"), QStringLiteral("甲.dda")}));
    }

    // An update installs a file under the name its list gives (GB2312 text).
    void updateInstallsUnderTheChineseName()
    {
        const QString unpack = m_dir.filePath(QStringLiteral("TempData"));
        const QString root = m_dir.filePath(QStringLiteral("kelvo"));
        writeFile(unpack + QStringLiteral("/note.txt"), "note");
        writeGbk(unpack + QStringLiteral("/UpdateList.ini"), QStringLiteral("note.txt=help\\更新说明.txt\r\n"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/help")));
        const TUpdateFiles::Outcome outcome = TUpdateFiles::CopyUpdateFiles(unpack, root);
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.installed, 1);
        QCOMPARE(QDir(root + QStringLiteral("/help")).entryList(QDir::Files), QStringList{QStringLiteral("更新说明.txt")});
        QCOMPARE(readFile(root + QStringLiteral("/help/更新说明.txt")), QByteArray("note"));
    }
};

KELVO_REGISTER_TEST(TestChineseNames)
#include "TestChineseNames.moc"
