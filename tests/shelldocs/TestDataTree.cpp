/*
 * Checks the data tree while it lists in the background, when a folder refuses to be listed, and
 * across a refresh. Files hold just "x", because the tree is asked for names and not for content.
 * Rows arrive after the call that asked for them, so the tests poll with the QTRY macros and hold
 * nodes as persistent indexes, which survive the insertion of rows. Two tests start through
 * startMain(); the first builds the window itself to see it before anything has been listed.
 */
#include "DocsTestSupport.h"
#include "TFileTreeModel.h"
#include "TFrmMain.h"
#include "TTreeRootProxy.h"
#include "UnlistableFolder.h"

#include <QAction>
#include <QTreeView>
#include <QtTest>

// The data-file tree in a real main window over a throw-away installation.
class TestDataTree : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsOffTheWindowsThread();
    void openingAFolderThatCannotBeRead();
    void refreshKeepsOpenFoldersAndCurrentNode();

private:
    void startMain();
    QModelIndex treeIndex(const QString &path) const;
    // Joins without a separator, so the installation's data path has to end in one.
    QString data(const QString &name) const { return m_install->data() + name; }

    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

void TestDataTree::init()
{
    m_install = docsInstallation();
    m_dialogs = std::make_unique<DialogScript>();
}

// The window goes before the script that answers it and the folder it lists.
void TestDataTree::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_install.reset();
}

void TestDataTree::startMain()
{
    m_main = MainWindowRun::show(*m_install, QSize(1200, 800), false);
    m_dialogs->clear();
}

QModelIndex TestDataTree::treeIndex(const QString &path) const
{
    return MainWindowRun::treeIndex(*m_main, path);
}

void TestDataTree::listsOffTheWindowsThread()
{
    writeFile(data("a.dda"), "x");
    // Built directly and not shown through startMain(), so the checks below run before the test
    // has let an event loop deliver the listing.
    m_main = std::make_unique<TFrmMain>(MainWindowRun::sessionIn(*m_install));
    TTreeRootProxy *proxy = m_main->TreeProxy();
    QVERIFY(proxy);
    QCOMPARE(m_main->STVData->model(), proxy);
    // Uniform rows spare the view from measuring each one, which counts in large folders.
    QVERIFY(m_main->STVData->uniformRowHeights());
    const QPersistentModelIndex top = proxy->TopNode();
    // The window is built before the data folder has been read.
    QCOMPARE(proxy->rowCount(top), 0);
    QVERIFY(m_main->TreeModel()->isBusy());
    // Expanded while still empty, so the rows show as soon as they arrive.
    QVERIFY(m_main->STVData->isExpanded(top));
    QTRY_COMPARE(proxy->rowCount(top), 1);
    QCOMPARE(m_main->TreeNodePath(proxy->index(0, 0, top)), data("a.dda"));
}

void TestDataTree::openingAFolderThatCannotBeRead()
{
    QDir().mkpath(data("fine"));
    writeFile(data("fine/x.dda"), "x");
    UnlistableFolder deep(m_install->data());
    QVERIFY(deep.isValid());
    startMain();
    QTreeView *tree = m_main->STVData;

    // A readable folder opened first serves as the control: the failure next to it must not close
    // it.
    const QPersistentModelIndex fine = treeIndex(data("fine"));
    tree->expand(fine);
    QTRY_COMPARE(m_main->TreeProxy()->rowCount(fine), 1);
    QVERIFY(tree->isExpanded(fine));

    const QPersistentModelIndex bad = treeIndex(deep.path());
    QVERIFY(bad.isValid());
    // Two rounds show that a failure is not remembered as an empty listing: expanding again tries
    // again and reports again, giving one request after the first round and two after the second.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        tree->expand(bad);
        QTRY_COMPARE(m_dialogs->requests().size(), attempt);
        const Dialogs::Request &request = m_dialogs->requests().last();
        const QString expected = QStringLiteral("无法列出文件夹“%1”：").arg(QDir::toNativeSeparators(deep.path()));
        QVERIFY2(request.text.startsWith(expected), qPrintable(request.text));
        QVERIFY(!tree->isExpanded(bad));
        QCOMPARE(m_main->TreeProxy()->rowCount(bad), 0);
    }
    QVERIFY(tree->isExpanded(fine));
}

void TestDataTree::refreshKeepsOpenFoldersAndCurrentNode()
{
    QDir().mkpath(data("sub"));
    for (const char *name : {"sub/x.dda", "a.dda", "b.dda"})
        writeFile(data(QLatin1String(name)), "x");
    startMain();
    QTreeView *tree = m_main->STVData;
    TTreeRootProxy *proxy = m_main->TreeProxy();
    const QPersistentModelIndex sub = treeIndex(data("sub"));
    tree->expand(sub);
    QTRY_COMPARE(proxy->rowCount(sub), 1);
    // The current node lies inside the opened folder, so losing the expansion would lose it too.
    tree->setCurrentIndex(proxy->index(0, 0, sub));
    QCOMPARE(m_main->TreeNodePath(tree->currentIndex()), data("sub/x.dda"));

    // One file more in the folder, one more at the top and one fewer there: sub must grow from 1
    // row to 2, and the top must read sub, a.dda, c.dda, with the folder ahead of the files.
    writeFile(data("sub/y.dda"), "x");
    writeFile(data("c.dda"), "x");
    QVERIFY(QFile::remove(data("b.dda")));
    m_main->ActRefreshTree->trigger();
    QTRY_VERIFY(!m_main->TreeModel()->isBusy());
    // A refresh that replaced the proxy would invalidate every index the view holds, and with them
    // the expansion and the current node.
    QCOMPARE(m_main->TreeProxy(), proxy);
    QVERIFY(tree->isExpanded(sub));
    QCOMPARE(proxy->rowCount(sub), 2);
    QCOMPARE(m_main->TreeNodePath(tree->currentIndex()), data("sub/x.dda"));
    QStringList paths;
    const QModelIndex top = proxy->TopNode();
    for (int row = 0; row < proxy->rowCount(top); ++row)
        paths << m_main->TreeNodePath(proxy->index(row, 0, top));
    QCOMPARE(paths, QStringList({data("sub"), data("a.dda"), data("c.dda")}));
    QVERIFY(m_dialogs->requests().isEmpty());
}

KELVO_REGISTER_TEST(TestDataTree)

#include "TestDataTree.moc"
