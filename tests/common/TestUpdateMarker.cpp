/*
 * Checks that the update marker NoMsg.dat is found and removed whatever the case of its name, and
 * written back in one fixed spelling. Each test fills a temporary folder, calls UpdateMarker on it
 * and compares the folder's contents or the returned paths.
 */
#include "TestRegistry.h"
#include "TestFiles.h"

#include "UpdateMarker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestUpdateMarker : public QObject {
    Q_OBJECT
private slots:
    void findsTheMarkerInAnyCase_data();
    void findsTheMarkerInAnyCase();
    void removesEverySpellingReadOnlyOrNot();
};

void TestUpdateMarker::findsTheMarkerInAnyCase_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("none") << QStringList{"update.ini"} << QStringList{};
    QTest::newRow("as the main program spells it") << QStringList{"NoMsg.dat"} << QStringList{"NoMsg.dat"};
    // Capitals sort before small letters, so NOMSG.DAT comes first although it is created second.
    QTest::newRow("two spellings, in name order")
        << QStringList{"nomsg.dat", "NOMSG.DAT", "x.dat"} << QStringList{"NOMSG.DAT", "nomsg.dat"};
    QTest::newRow("only the whole name")
        << QStringList{"NoMsg.dat.bak", "xNoMsg.dat", "NoMsg_dat", "NoMsg.da"} << QStringList{};
}

void TestUpdateMarker::findsTheMarkerInAnyCase()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    for (const QString &name : files)
        writeFile(dir.filePath(name), "NoMsg\r\n");
    // On a file system that ignores case, the second spelling overwrites the first and fewer files
    // are listed than were written.
    if (QDir(dir.path()).entryList(QDir::Files).size() < files.size())
        QSKIP("names that differ in case only are one file here");
    // A folder of the marker's name is no marker.
    QDir(dir.path()).mkdir(QStringLiteral("NoMsg.DAT"));
    QStringList expected;
    for (const QString &name : found)
        expected << dir.filePath(name);
    QCOMPARE(UpdateMarker::find(dir.path()), expected);
    QCOMPARE(UpdateMarker::exists(dir.path()), !found.isEmpty());
}

void TestUpdateMarker::removesEverySpellingReadOnlyOrNot()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NoMsg.dat"), "NoMsg\r\n");
    writeFile(dir.filePath("nomsg.DAT"), "NoMsg\r\n");
    writeFile(dir.filePath("keep.dat"), "x");
    // Read-only files need separate proof, as some systems refuse to delete them until that mark
    // is cleared.
    QFile::setPermissions(dir.filePath("nomsg.DAT"), QFile::ReadOwner);
    QVERIFY(UpdateMarker::remove(dir.path()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.dat"});
    // Runs after every spelling is gone, so the name found next can only come from write().
    UpdateMarker::write(dir.path());
    QCOMPARE(UpdateMarker::find(dir.path()), QStringList{dir.filePath("NoMsg.dat")});
    QCOMPARE(readFile(dir.filePath("NoMsg.dat")), QByteArray("NoMsg\r\n"));
}

KELVO_REGISTER_TEST(TestUpdateMarker)

#include "TestUpdateMarker.moc"
