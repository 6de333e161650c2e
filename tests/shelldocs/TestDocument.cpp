/*
 * Checks, without a window, how TDocument turns a path and a change flag into captions, and how
 * DataFileKind reads the name, extension and kind out of a path. Each table feeds its test row by
 * row: QFETCH takes the inputs and QTEST compares a result with the column it names. The paths are
 * only text here; no file is created for them. A separate test counts the Changed signals with a
 * spy.
 */
#include "DataFileKind.h"
#include "TDocument.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

// The document object and the path rules its captions and kinds rest on.
class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void captionsFollowTheState_data();
    void captionsFollowTheState();
    void changesAreSignalledOnce();
    void pathRules_data();
    void pathRules();
};

void TestDocument::captionsFollowTheState_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<bool>("saved");

    // Without a path the captions fall back on the kind's name and the hint on the view file, both
    // handed to the constructor.
    QTest::newRow("untitled") << QString() << true << "药品广告*" << "药品广告*" << "/k/view.xml" << false << false;
    QTest::newRow("saved") << "/d/a.dda" << false << "/d/a.dda" << "a.dda" << "/d/a.dda" << false << true;
    QTest::newRow("changed") << "/d/a.dda" << true << "/d/a.dda*" << "a.dda*" << "/d/a.dda" << false << false;
    // A "*" in a folder or file name is part of the path, not a mark.
    QTest::newRow("star in the folder") << "/d/A*B/x.dda" << false << "/d/A*B/x.dda" << "x.dda" << "/d/A*B/x.dda"
                                        << false << true;
    QTest::newRow("star in the folder, changed")
        << "/d/A*B/x.dda" << true << "/d/A*B/x.dda*" << "x.dda*" << "/d/A*B/x.dda" << false << false;
    // This looks just like a changed "/d/x.dda", yet the document counts as saved: the state must
    // come from the flag and not from the last character of the caption.
    QTest::newRow("star ends the name") << "/d/x.dda*" << false << "/d/x.dda*" << "x.dda*" << "/d/x.dda*" << false
                                        << true;
    // Exported depends on the path alone, in either letter case, so a document can be exported and
    // saved at once.
    QTest::newRow("exported") << "/d/b.dda.XML" << false << "/d/b.dda.XML" << "b.dda.XML" << "/d/b.dda.XML"
                              << true << true;
}

void TestDocument::captionsFollowTheState()
{
    QFETCH(QString, path);
    QFETCH(bool, modified);
    TDocument document(3, 0, QStringLiteral("药品广告"), QStringLiteral("/k/view.xml"));
    // A new document starts out changed and untitled, before either setter has run.
    QVERIFY(document.Modified());
    QVERIFY(document.Untitled());
    document.SetPath(path);
    document.SetModified(modified);
    QTEST(document.Caption(), "caption");
    QTEST(document.TabText(), "tab");
    QTEST(document.TabHint(), "hint");
    QTEST(document.Exported(), "exported");
    QTEST(document.Saved(), "saved");
    QCOMPARE(document.Path(), path);
    QCOMPARE(document.Number(), 3);
}

void TestDocument::changesAreSignalledOnce()
{
    TDocument document(1, 0, QStringLiteral("药品广告"), QStringLiteral("/k/view.xml"));
    QSignalSpy changed(&document, &TDocument::Changed);
    // The document is already modified, so setting the same value again emits nothing.
    document.SetModified(true);
    QCOMPARE(changed.size(), 0);
    document.SetPath(QStringLiteral("/d/a.dda"));
    document.SetModified(false);
    document.SetModified(false);
    // One signal from SetPath and one from the first SetModified(false); the repeated call adds
    // none.
    QCOMPARE(changed.size(), 2);
}

void TestDocument::pathRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kindExtension");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<int>("kind");

    QTest::newRow("data file") << "/d/a.dda" << "a.dda" << ".DDA" << false << 0;
    QTest::newRow("upper case") << "/d/A.DMA" << "A.DMA" << ".DMA" << false << 1;
    // The ".xml" comes off first and the extension before it decides: "a.dda.xml" gives ".DDA" and
    // kind 0.
    QTest::newRow("exported") << "/d/a.dda.xml" << "a.dda.xml" << ".DDA" << true << 0;
    QTest::newRow("exported upper case") << "/d/a.dma.XML" << "a.dma.XML" << ".DMA" << true << 1;
    // Once ".xml" is off no extension is left, so the file is exported but of no kind.
    QTest::newRow("plain xml") << "/d/a.xml" << "a.xml" << QString() << true << -1;
    QTest::newRow("other kind") << "/d/a.txt" << "a.txt" << ".TXT" << false << -1;
    // The dot belongs to the folder, so it must not be taken for an extension.
    QTest::newRow("no extension") << "/d.dda/noext" << "noext" << QString() << false << -1;
    // A backslash separates folders too, even when the test runs on Linux.
    QTest::newRow("windows path") << "C:\\d\\a.dda" << "a.dda" << ".DDA" << false << 0;
    QTest::newRow("star in folder") << "/d/A*B/x.dda" << "x.dda" << ".DDA" << false << 0;
}

void TestDocument::pathRules()
{
    QFETCH(QString, path);
    // The position in this list is the number in the "kind" column: 0 for .dda, 1 for .dma, and -1
    // for no match.
    const QList<DataFileKind> kinds = {
        DataFileKind::Make(QStringLiteral("药品广告"), QStringLiteral("/k/1/view.xml"), QStringLiteral(".dda")),
        DataFileKind::Make(QStringLiteral("医疗器械广告"), QStringLiteral("/k/2/view.xml"), QStringLiteral(".dma")),
    };
    QTEST(DataFileKind::FileNamePart(path), "name");
    QTEST(DataFileKind::KindExtension(path), "kindExtension");
    QTEST(DataFileKind::IsExported(path), "exported");
    QTEST(DataFileKind::KindOf(kinds, path), "kind");
    QFETCH(int, kind);
    // IsOfKind has to agree with KindOf: true for 0 and 1, false for -1.
    QCOMPARE(DataFileKind::IsOfKind(kinds, path), kind >= 0);
}

KELVO_REGISTER_TEST(TestDocument)

#include "TestDocument.moc"
