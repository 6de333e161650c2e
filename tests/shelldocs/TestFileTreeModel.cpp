/*
 * Checks a tree model that lists folders on another thread, by comparing its rows with real files
 * on disk. A test usually fills the data folder with make(), builds the model, lets settle() run
 * the event loop until the listing is taken in, and compares what names() reads back. Tests of
 * refresh() then change the disk and go through the same wait again. Persistent indexes and signal
 * spies show which rows survived a change, which plain name lists can't tell. The tests share only
 * the temporary folder, which init() renews.
 */
#include "DocsTestSupport.h"
#include "TFileTreeModel.h"
#include "TTreeRootProxy.h"
#include "UnlistableFolder.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include <functional>

// The data-file tree's model over small throw-away folders.
class TestFileTreeModel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and again before each data row, so no row sees
    // files left by another. A slot ending in _data supplies the rows for the slot it is named
    // after.
    void init();
    void topNodeAndPaths();
    void order_data();
    void order();
    void foldersAreListedWhenOpened();
    void rowsArriveInChunks();
    void unreadableFolder_data();
    void unreadableFolder();
    void folderGoneBeforeOpening();
    void refreshTakesInChanges();
    void refreshMergesInterleaved_data();
    void refreshMergesInterleaved();
    void indexOfPathListsOnTheWay();
    void keepsTheItemModelRules();

private:
    // The tree's root lies one level below the temporary folder, so that a real folder exists
    // outside the root for the path lookups that must fail.
    QString folder() const { return m_dir->path() + QStringLiteral("/data"); }
    void make(const QStringList &entries) const;   // names ending in "/" are folders
    static QStringList names(const QAbstractItemModel &model, const QModelIndex &parent);
    static bool settle(const TFileTreeModel &model);

    // Owns the folder on disk: replacing or destroying the pointer deletes the folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileTreeModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir().mkpath(folder());
}

// Entries are created in list order, so a list names a folder before the files inside it. Calling
// it again adds to what is there, since mkpath() accepts a folder that already exists; the refresh
// tests use this to change the disk halfway.
void TestFileTreeModel::make(const QStringList &entries) const
{
    for (const QString &entry : entries) {
        const QString path = folder() + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/')))
            QDir().mkpath(path);
        else
            writeFile(path, "x");
    }
}

// Reads only the rows present now and never calls fetchMore(), so an unopened folder gives an
// empty list. Taking the abstract base class lets the same helper read the model and the proxy.
QStringList TestFileTreeModel::names(const QAbstractItemModel &model, const QModelIndex &parent)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(parent); ++row)
        list << model.index(row, 0, parent).data().toString();
    return list;
}

// qWaitFor() tests its condition before it first waits, so this returns at once if the model is
// idle. It therefore relies on isBusy() being true as soon as a listing has been asked for. The
// result is false if the model is still busy after ten seconds.
bool TestFileTreeModel::settle(const TFileTreeModel &model)
{
    return QTest::qWaitFor([&model] { return !model.isBusy(); }, 10000);
}

void TestFileTreeModel::topNodeAndPaths()
{
    make({"a.dda", "sub/", "sub/b.dda"});
    // The trailing slash is there on purpose: rootFolder() must give the path back without it, or
    // the path comparisons below would fail.
    TFileTreeModel model(folder() + QLatin1Char('/'));
    TTreeRootProxy proxy(&model, QStringLiteral("我的申请"));
    QCOMPARE(model.rootFolder(), folder());
    QCOMPARE(proxy.rowCount(proxy.ViewRoot()), 1);
    const QModelIndex top = proxy.TopNode();
    QCOMPARE(top.data().toString(), QStringLiteral("我的申请"));
    // The label handed to the proxy is the proxy's alone; the model still names its top node after
    // the folder on disk.
    QCOMPARE(model.topNode().data().toString(), QStringLiteral("data"));
    QCOMPARE(proxy.FilePath(top), folder());
    QVERIFY(!top.data(Qt::DecorationRole).value<QIcon>().isNull());

    QVERIFY(settle(model));
    QCOMPARE(names(proxy, top), QStringList({"sub", "a.dda"}));
    // Folders sort before files, so sub is row 0 and a.dda is row 1 although make() created a.dda
    // first.
    const QModelIndex sub = proxy.index(0, 0, top);
    const QModelIndex file = proxy.index(1, 0, top);
    QCOMPARE(proxy.FilePath(sub), folder() + QStringLiteral("/sub"));
    QCOMPARE(proxy.FilePath(file), folder() + QStringLiteral("/a.dda"));
    QCOMPARE(file.parent(), top);
    QVERIFY(model.isFolder(proxy.mapToSource(sub)));
    QVERIFY(!model.isFolder(proxy.mapToSource(file)));
    QVERIFY(file.flags() & Qt::ItemNeverHasChildren);
    QVERIFY(!file.data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(model.columnCount(), 1);

    // Paths find their nodes, however they are spelled.
    QCOMPARE(proxy.mapFromSource(model.index(folder() + QStringLiteral("/a.dda"))), file);
    QCOMPARE(proxy.mapFromSource(model.index(folder() + QStringLiteral("/sub/../a.dda"))), file);
    QCOMPARE(proxy.mapFromSource(model.index(folder() + QStringLiteral("/"))), top);
    // Nothing has opened sub yet, so this lookup has to read that folder itself to find b.dda.
    QCOMPARE(model.filePath(model.index(folder() + QStringLiteral("/sub/b.dda"))),
             folder() + QStringLiteral("/sub/b.dda"));
    QVERIFY(!model.index(folder() + QStringLiteral("/none.dda")).isValid());
    QVERIFY(!model.index(m_dir->path()).isValid());
    // This path begins with the same characters as the root but lies in a sibling named "datax". A
    // lookup that compared only the start of the string would take it for a path inside the tree.
    QVERIFY(!model.index(folder() + QStringLiteral("x/a.dda")).isValid());
    QVERIFY(!model.index(QString()).isValid());
    QCOMPARE(proxy.FilePath(QModelIndex()), QString());
}

void TestFileTreeModel::order_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected");
    // By character code "Z" comes before "y", so the expected y, Z shows that case is ignored
    // among folders too. The row also fixes that names starting with a dot are listed.
    QTest::newRow("folders first, case ignored")
        << "en_US" << QStringList{"b.dda", "Z/", "A.dda", "y/", ".hidden", "c.DDA"}
        << QStringList{"y", "Z", ".hidden", "A.dda", "b.dda", "c.DDA"};
    QTest::newRow("plain locale, case ignored")
        << "C" << QStringList{"b.dda", "Z/", "A.dda", "y/", "c.DDA"}
        << QStringList{"y", "Z", "A.dda", "b.dda", "c.DDA"};
    // Ignoring case, the first two names are equal, and the tie must still be settled the same way
    // each time: "A.dda" before "a.dda", with both before "B.dda".
    QTest::newRow("names differing in case only")
        << "en_US" << QStringList{"a.dda", "A.dda", "B.dda"} << QStringList{"A.dda", "a.dda", "B.dda"};
    // Compared character by character, 10 would come before 2, because "1" is less than "2".
    QTest::newRow("digits read as numbers")
        << "en_US" << QStringList{"申请10.dda", "申请2.dda", "申请1.dda"}
        << QStringList{"申请1.dda", "申请2.dda", "申请10.dda"};
    // The entries are given in code point order (U+4E2D, U+5317, U+963F), so a plain character
    // comparison would leave them as they are. By reading, 北 (bei) comes before 中 (zhong), and the
    // list is reversed.
    QTest::newRow("Chinese by its reading")
        << "zh_CN" << QStringList{"中药.dda", "北京.dda", "阿胶.dda"}
        << QStringList{"阿胶.dda", "北京.dda", "中药.dda"};
}

void TestFileTreeModel::order()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    make(entries);
    TFileTreeModel model(folder(), QLocale(locale));
    QVERIFY(settle(model));
    QCOMPARE(names(model, model.topNode()), expected);

    // A refresh merges by the same order: nothing moves, nothing doubles.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.refresh();
    QVERIFY(settle(model));
    QCOMPARE(names(model, model.topNode()), expected);
    // The spies were made after the first listing had settled, so they count the refresh alone.
    // The matching names above would not reveal a row that was removed and put back; a sum of zero
    // does.
    QCOMPARE(inserted.count() + removed.count(), 0);
}

void TestFileTreeModel::foldersAreListedWhenOpened()
{
    make({"sub/", "sub/x.dda", "sub/y.dda", "empty/", "a.dda"});
    TFileTreeModel model(folder());
    QVERIFY(settle(model));
    const QModelIndex top = model.topNode();
    QCOMPARE(names(model, top), QStringList({"empty", "sub", "a.dda"}));
    // Persistent indexes, because they are used across calls that let the event loop run and rows
    // arrive.
    const QPersistentModelIndex empty = model.index(0, 0, top);
    const QPersistentModelIndex sub = model.index(1, 0, top);
    QVERIFY(!model.hasChildren(model.index(2, 0, top)));
    QVERIFY(!model.canFetchMore(model.index(2, 0, top)));

    // A folder not yet opened has not been read, but shows that it can be opened.
    QCOMPARE(model.rowCount(sub), 0);
    QVERIFY(model.hasChildren(sub));
    QVERIFY(model.canFetchMore(sub));
    model.fetchMore(sub);
    // Asking once is enough to turn this false, before any row exists. A view that keeps checking
    // canFetchMore() therefore doesn't ask for the same folder again while the answer is on its
    // way.
    QVERIFY(!model.canFetchMore(sub));
    QCOMPARE(model.rowCount(sub), 0);   // the rows come later, from the lister's thread
    QTRY_COMPARE(names(model, sub), QStringList({"x.dda", "y.dda"}));
    QCOMPARE(model.filePath(model.index(1, 0, sub)), folder() + QStringLiteral("/sub/y.dda"));

    model.fetchMore(empty);
    QVERIFY(settle(model));
    QCOMPARE(model.rowCount(empty), 0);
    // Until it was read, the folder had to claim children so that it could be opened. Once the
    // listing proves it empty, the claim is withdrawn.
    QVERIFY(!model.hasChildren(empty));
    QVERIFY(!model.canFetchMore(empty));
}

void TestFileTreeModel::rowsArriveInChunks()
{
    // Two full chunks hold 2 * ChunkRows rows and leave 34 over, so at least three chunks are
    // needed. The exact number is left open below, as a chunk may be smaller than the limit.
    const int count = 2 * TFileTreeModel::ChunkRows + 34;
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("申请%1.dda").arg(i, 4, 10, QLatin1Char('0'));
    make(entries);

    // A timer that fires on every turn of the event loop tells the turns apart.
    int turn = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&turn] { ++turn; });
    ticker.start();
    TFileTreeModel model(folder());
    QList<int> sizes;
    QList<int> turns;
    // Each chunk must start right after the last row of the one before. Starting from 0 also
    // proves that no chunk was inserted before the signal was connected.
    int expectedFirst = 0;
    bool contiguous = true;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) {
                contiguous = contiguous && first == expectedFirst;
                expectedFirst = last + 1;
                sizes << last - first + 1;
                turns << turn;
            });
    QVERIFY(settle(model));
    QCOMPARE(model.rowCount(model.topNode()), count);
    QVERIFY(sizes.size() >= 3);
    for (const int size : sizes)
        QVERIFY(size <= TFileTreeModel::ChunkRows);
    QVERIFY(contiguous);
    // Equal numbers would mean that two chunks went in without the event loop coming round between
    // them, so that a long listing could hold up the user interface.
    for (int i = 1; i < turns.size(); ++i)
        QVERIFY2(turns.at(i - 1) < turns.at(i), "two chunks in one turn of the event loop");
    QCOMPARE(names(model, model.topNode()), entries);
}

void TestFileTreeModel::unreadableFolder_data()
{
    QTest::addColumn<bool>("byPermission");
    QTest::newRow("path too long") << false;
    QTest::newRow("no permission") << true;
}

// Both data rows lead to the same state, a folder that its parent lists but that can't be listed
// itself. The checks after the branch are shared and use only parent and locked.
void TestFileTreeModel::unreadableFolder()
{
    QFETCH(bool, byPermission);
    std::unique_ptr<UnlistableFolder> deep;
    QString parent = folder();
    QString locked = folder() + QStringLiteral("/locked");
    // Gives the owner full access again on every way out, including a failed check, because the
    // temporary folder can't be deleted while this one is closed to its owner. It refers to locked
    // by reference and so sees the value set below.
    const auto unlock = qScopeGuard([&] {
        if (byPermission)
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (byPermission) {
        // Permission bits don't stop root from reading a folder, so the failure this row waits for
        // would not come.
        if (geteuid() == 0)
            QSKIP("root reads every folder");
        QDir().mkpath(locked);
        writeFile(locked + QStringLiteral("/x.dda"), "x");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
    } else {
        // Held outside this block because the folder has to exist until the end of the test.
        deep = std::make_unique<UnlistableFolder>(folder());
        QVERIFY(deep->isValid());
        parent = deep->parent();
        locked = deep->path();
    }
    TFileTreeModel model(parent);
    QVERIFY(settle(model));
    // Connected after the parent has been listed, so that only failures of the locked folder are
    // counted.
    QSignalSpy failed(&model, &TFileTreeModel::listingFailed);
    const QPersistentModelIndex node = model.index(0, 0, model.topNode());
    QCOMPARE(model.filePath(node), locked);
    QVERIFY(model.canFetchMore(node));
    model.fetchMore(node);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).value<QModelIndex>(), QModelIndex(node));
    const QString error = failed.at(0).at(1).toString();
    QVERIFY2(error.startsWith(QStringLiteral("无法列出文件夹“%1”：").arg(QDir::toNativeSeparators(locked))),
             qPrintable(error));
    // The fixed text around the path is 10 characters long, 8 before it and 2 after it. Anything
    // longer means that a reason follows the colon.
    QVERIFY(error.size() > locked.size() + 10);
    QCOMPARE(model.rowCount(node), 0);
    // Opened again, it is read again.
    QVERIFY(model.canFetchMore(node));
    model.fetchMore(node);
    QTRY_COMPARE(failed.count(), 2);
    // Looking a path up through it finds nothing and reports nothing.
    QVERIFY(!model.index(locked + QStringLiteral("/x.dda")).isValid());
    // Waiting before the last count gives a late report from the lookup the time to arrive and be
    // noticed.
    QVERIFY(settle(model));
    QCOMPARE(failed.count(), 2);
}

void TestFileTreeModel::folderGoneBeforeOpening()
{
    make({"gone/", "gone/x.dda"});
    TFileTreeModel model(folder());
    QVERIFY(settle(model));
    QSignalSpy failed(&model, &TFileTreeModel::listingFailed);
    const QPersistentModelIndex gone = model.index(0, 0, model.topNode());
    // The folder vanishes after its parent was listed, so the model still has a row for something
    // that is no longer there. Opening it must count as finding it empty, not as a failure; the
    // row itself goes only with the next refresh.
    QVERIFY(QDir(folder() + QStringLiteral("/gone")).removeRecursively());
    model.fetchMore(gone);
    QVERIFY(settle(model));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(model.rowCount(gone), 0);
    QVERIFY(!model.hasChildren(gone));
    model.refresh();
    QVERIFY(settle(model));
    QCOMPARE(model.rowCount(model.topNode()), 0);
    QCOMPARE(failed.count(), 0);
}

void TestFileTreeModel::refreshTakesInChanges()
{
    make({"a.dda", "b.dda", "sub/", "sub/x.dda", "old/", "old/o.dda"});
    TFileTreeModel model(folder());
    QVERIFY(settle(model));
    const QModelIndex top = model.topNode();
    const QPersistentModelIndex sub = model.index(folder() + QStringLiteral("/sub"));
    const QPersistentModelIndex old = model.index(folder() + QStringLiteral("/old"));
    const QPersistentModelIndex a = model.index(folder() + QStringLiteral("/a.dda"));
    // Both folders are opened so that the refresh has rows below them to deal with: old disappears
    // with its content, and sub stays but swaps x.dda for y.dda.
    model.fetchMore(old);
    model.fetchMore(sub);
    QVERIFY(settle(model));
    QCOMPARE(names(model, top), QStringList({"old", "sub", "a.dda", "b.dda"}));
    QCOMPARE(names(model, sub), QStringList({"x.dda"}));

    make({"c.dda", "0.dda", "sub/y.dda", "new/"});
    QVERIFY(QFile::remove(folder() + QStringLiteral("/b.dda")));
    QVERIFY(QFile::remove(folder() + QStringLiteral("/sub/x.dda")));
    QVERIFY(QDir(folder() + QStringLiteral("/old")).removeRecursively());
    // The disk is not watched.
    QTest::qWait(100);
    QCOMPARE(names(model, top), QStringList({"old", "sub", "a.dda", "b.dda"}));

    QSignalSpy failed(&model, &TFileTreeModel::listingFailed);
    QSignalSpy settled(&model, &TFileTreeModel::settled);
    model.refresh();
    // The model has to be busy as soon as refresh() returns. Otherwise settle() would return at
    // once and the old rows would be compared.
    QVERIFY(model.isBusy());
    QVERIFY(settle(model));
    QVERIFY(settled.count() >= 1);
    QCOMPARE(names(model, top), QStringList({"new", "sub", "0.dda", "a.dda", "c.dda"}));
    QCOMPARE(failed.count(), 0);
    // Qt makes a persistent index invalid when its row is removed and moves it along when rows
    // shift. Here a.dda goes from row 2 to row 3, behind new, sub and 0.dda, and its index has to
    // follow.
    QVERIFY(!old.isValid());
    // Rows of entries still there are the same rows, and keep their own rows.
    QVERIFY(a.isValid());
    QCOMPARE(model.filePath(a), folder() + QStringLiteral("/a.dda"));
    QVERIFY(sub.isValid());
    QCOMPARE(names(model, sub), QStringList({"y.dda"}));
    for (int row = 0; row < model.rowCount(top); ++row)
        QCOMPARE(model.index(row, 0, top).row(), row);
    // A folder never opened is still read only when it is opened.
    QVERIFY(model.canFetchMore(model.index(0, 0, top)));
}

namespace {

// Names "<prefix>NNN.dda" for the numbers from..to-1 that pick() keeps.
QStringList numbered(const QString &prefix, int from, int to, const std::function<bool(int)> &pick)
{
    QStringList list;
    // The number is padded to four digits, so 7 with the prefix "a" gives "a0007.dda". A picker
    // may return an int: any value but 0 keeps the number, so i % 2 keeps the odd ones.
    for (int i = from; i < to; ++i) {
        if (pick(i))
            list << QStringLiteral("%1%2.dda").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
    }
    return list;
}

} // namespace

void TestFileTreeModel::refreshMergesInterleaved_data()
{
    // Entries before and after the change; names ending in "/" are folders.
    // "many" rows span several turns of the event loop.
    const int many = 3 * TFileTreeModel::ChunkRows;
    // The lists of each row must already stand in the model's order, folders first, because the
    // test compares them with the rows by position.
    const auto all = [](int) { return true; };
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("whileTakingIn");   // the refresh starts before the first listing is taken in
    QTest::newRow("every other row gone")
        << numbered("申请", 0, 40, all) << numbered("申请", 0, 40, [](int i) { return i % 2; }) << false;
    QTest::newRow("a new row between every two")
        << numbered("申请", 0, 40, [](int i) { return i % 2 == 0; }) << numbered("申请", 0, 40, all) << false;
    QTest::newRow("all gone, all new")
        << numbered("a", 0, 30, all) << numbered("b", 0, 30, all) << false;
    // The name stays "x" but the kind changes. The entries "x" and "x/" differ, so the test
    // expects the old row to be removed and a new one inserted, not the old one kept.
    QTest::newRow("a file becomes a folder")
        << QStringList{"x", "y.dda", "z.dda"} << QStringList{"x/", "y.dda", "z.dda"} << false;
    QStringList folders;
    for (int i = 0; i < 30; ++i)
        folders << QStringLiteral("目录%1/").arg(i, 2, 10, QLatin1Char('0'));
    QStringList someFolders;
    for (int i = 0; i < 30; ++i) {
        if (i % 4 != 1)
            someFolders << folders.at(i);
    }
    // Of the 30 folders the 8 with i % 4 == 1 go (1, 5, up to 29), and of the 20 files the 7
    // multiples of three. The folders that stay move up while they hold rows of their own.
    QTest::newRow("open folders among the rows, some gone")
        << folders + numbered("申请", 0, 20, all) << someFolders + numbered("申请", 0, 20, [](int i) { return i % 3; })
        << false;
    // In each group of three, the first entry stays, the second is new and the third goes: 0000
    // and 0002 become 0000 and 0001. Both lists have 2 * ChunkRows entries, so removals and
    // insertions alternate through the whole merge.
    QTest::newRow("scattered over many rows")
        << numbered("申请", 0, many, [](int i) { return i % 3 != 1; })
        << numbered("申请", 0, many, [](int i) { return i % 3 != 2; }) << false;
    QTest::newRow("scattered, refreshed while rows arrive")
        << numbered("申请", 0, many, [](int i) { return i % 3 != 1; })
        << numbered("申请", 0, many, [](int i) { return i % 3 != 2; }) << true;
}

// A refresh keeps the rows of entries still there (their persistent indexes
// stay on the same files), drops the others and inserts the new ones, in
// order, also where the changes lie between rows not yet walked past. Every
// folder holds a file and is opened: the rows of the folders below a change
// are right at each change.
void TestFileTreeModel::refreshMergesInterleaved()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, whileTakingIn);
    // Puts a file into each folder, so that an opened folder has a child whose parent can be
    // checked.
    const auto withInside = [](const QStringList &entries) {
        QStringList list = entries;
        for (const QString &entry : entries) {
            if (entry.endsWith(QLatin1Char('/')))
                list << entry + QStringLiteral("x.dda");
        }
        return list;
    };
    make(withInside(before));
    TFileTreeModel model(folder(), QLocale(QStringLiteral("zh_CN")));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto plain = [](QStringList list) {
        for (QString &name : list) {
            if (name.endsWith(QLatin1Char('/')))
                name.chop(1);
        }
        return list;
    };
    // Waiting for the first rows only, not for the end, lets the refresh start while the rest of
    // the first listing may still be outstanding.
    if (whileTakingIn)
        QTRY_VERIFY(model.rowCount(model.topNode()) > 0);
    else
        QVERIFY(settle(model));
    QList<QPersistentModelIndex> kept;
    QStringList keptPaths;
    if (!whileTakingIn) {
        for (int row = 0; row < model.rowCount(model.topNode()); ++row)
            model.fetchMore(model.index(row, 0, model.topNode()));
        QVERIFY(settle(model));
        QCOMPARE(names(model, model.topNode()), plain(before));
        for (int row = 0; row < model.rowCount(model.topNode()); ++row) {
            const QModelIndex index = model.index(row, 0, model.topNode());
            // Compares the entry with its trailing slash, so an entry that changes from file to
            // folder is not expected to keep its row. Using before.at(row) is valid because the
            // names were just found equal to before.
            if (after.contains(before.at(row))) {
                kept << index;
                keptPaths << model.filePath(index);
            }
        }
    }

    // Everything is deleted, including entries that are created again right after. Rows that
    // survive are thus matched by what the listing says, not by being the same file on disk.
    for (const QString &entry : before) {
        const QString path = folder() + QLatin1Char('/') + entry;
        QVERIFY(entry.endsWith(QLatin1Char('/')) ? QDir(path).removeRecursively() : QFile::remove(path));
    }
    make(withInside(after));
    // Every row inserted holds a new entry in its place, every row removed an old one.
    QStringList inserted;
    QStringList removed;
    int wrongParents = 0;
    // An index carries its row number, so a child that reports its parent's former row is caught
    // here. If the folder in row 1 is removed, the one from row 2 becomes row 1, and its children
    // have to say so at once. It runs inside the signals, as a later refresh step could hide a
    // wrong state.
    const auto checkParents = [&](const QModelIndex &parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex node = model.index(row, 0, parent);
            if (model.rowCount(node) > 0 && model.parent(model.index(0, 0, node)) != node)
                ++wrongParents;
        }
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
        for (int row = first; row <= last && parent == model.topNode(); ++row)
            inserted << model.index(row, 0, parent).data().toString();
        checkParents(parent);
    });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &parent, int, int) { checkParents(parent); });
    // The names have to be read before the removal, since afterwards the rows are no longer there
    // to ask.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&](const QModelIndex &parent, int first, int last) {
                for (int row = first; row <= last && parent == model.topNode(); ++row)
                    removed << model.index(row, 0, parent).data().toString();
            });
    model.refresh();
    QVERIFY(settle(model));
    const QModelIndex top = model.topNode();
    QCOMPARE(names(model, top), plain(after));
    QCOMPARE(wrongParents, 0);
    for (int row = 0; row < model.rowCount(top); ++row) {
        QCOMPARE(model.index(row, 0, top).row(), row);
        QCOMPARE(model.isFolder(model.index(row, 0, top)), after.at(row).endsWith(QLatin1Char('/')));
    }
    for (qsizetype i = 0; i < kept.size(); ++i) {
        QVERIFY(kept.at(i).isValid());
        QCOMPARE(model.filePath(kept.at(i)), keptPaths.at(i));
    }
    // If the refresh cuts into the first listing, the rows inserted and removed depend on how far
    // that listing had come. Only the final state is checked then.
    if (!whileTakingIn) {
        QStringList gone;
        QStringList came;
        for (const QString &entry : before) {
            if (!after.contains(entry))
                gone << plain({entry});
        }
        for (const QString &entry : after) {
            if (!before.contains(entry))
                came << plain({entry});
        }
        // Order counts as well: the changes must come from top to bottom. A row that was dropped
        // and inserted again although its entry stayed would show up in both lists as a surplus
        // name.
        QCOMPARE(removed, gone);
        QCOMPARE(inserted, came);
    }
}

void TestFileTreeModel::indexOfPathListsOnTheWay()
{
    make({"a/", "a/b/", "a/b/c.dda", "top.dda"});
    TFileTreeModel model(folder());
    // At once, without waiting for the lister.
    const QPersistentModelIndex c = model.index(folder() + QStringLiteral("/a/b/c.dda"));
    QVERIFY(c.isValid());
    QCOMPARE(model.filePath(c), folder() + QStringLiteral("/a/b/c.dda"));
    QCOMPARE(model.filePath(c.parent().parent()), folder() + QStringLiteral("/a"));
    QVERIFY(!model.canFetchMore(c.parent()));
    // The lister's own answer, when it comes, changes nothing.
    QVERIFY(settle(model));
    QCOMPARE(names(model, model.topNode()), QStringList({"a", "top.dda"}));
    QVERIFY(c.isValid());

    // Straight after a refresh the fresh listing is read at once as well.
    make({"a/b/d.dda"});
    QVERIFY(QFile::remove(folder() + QStringLiteral("/top.dda")));
    model.refresh();
    // The refresh has been asked for but not waited for, so a lookup answered from the old rows
    // would miss d.dda and still find top.dda.
    QVERIFY(model.index(folder() + QStringLiteral("/a/b/d.dda")).isValid());
    QVERIFY(!model.index(folder() + QStringLiteral("/top.dda")).isValid());
    QVERIFY(settle(model));
    QCOMPARE(names(model, c.parent()), QStringList({"c.dda", "d.dda"}));
    QCOMPARE(names(model, model.topNode()), QStringList({"a"}));
}

void TestFileTreeModel::keepsTheItemModelRules()
{
    QStringList entries{"a/", "a/b/", "a/b/c.dda", "a/d.dda", "e.dda"};
    // With b and d.dda, folder a holds ChunkRows + 22 entries, more than one chunk, so the testers
    // also watch it being filled in steps.
    for (int i = 0; i < TFileTreeModel::ChunkRows + 20; ++i)
        entries << QStringLiteral("a/f%1.dda").arg(i);
    make(entries);
    TFileTreeModel model(folder());
    TTreeRootProxy proxy(&model, QStringLiteral("申请表"));
    // The testers open every folder they come across and check each change.
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The proxy has a tester of its own because it passes the model's changes on under a different
    // root, and could break the rules where the model keeps them.
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.fetchMore(model.index(folder() + QStringLiteral("/a")));
    QVERIFY(settle(model));
    QVERIFY(model.rowCount(model.index(folder() + QStringLiteral("/a"))) > TFileTreeModel::ChunkRows);

    QVERIFY(QDir(folder() + QStringLiteral("/a/b")).removeRecursively());
    // Deleting each second file scatters the removals, so that they can't be handled as one block.
    // With f0 to f4, for example, f0, f2 and f4 go and 2 files stay, which is the 5 / 2 of the
    // count below.
    for (int i = 0; i < TFileTreeModel::ChunkRows + 20; i += 2)
        QVERIFY(QFile::remove(folder() + QStringLiteral("/a/f%1.dda").arg(i)));
    make({"a/g.dda", "a/h/", "z/"});
    model.refresh();
    QVERIFY(settle(model));
    // h, d.dda, g.dda and the odd f files.
    QCOMPARE(model.rowCount(model.index(folder() + QStringLiteral("/a"))), 3 + (TFileTreeModel::ChunkRows + 20) / 2);
}

KELVO_REGISTER_TEST(TestFileTreeModel)

#include "TestFileTreeModel.moc"
