/*
 * Takes an installation tree to a visible main window and down again. The tree gives the startup,
 * the startup gives the session, and the window is built on that session; the caller owns the
 * window and hands it to close() at the end.
 */
#include "MainWindowRun.h"

#include "TDocManager.h"
#include "TDocument.h"
#include "TFileTreeModel.h"
#include "TFrmMain.h"
#include "TTreeRootProxy.h"

#include <QApplication>
#include <QTest>

namespace MainWindowRun {

TStartup startupIn(const InstallationTree &tree, const QStringList &arguments)
{
    TStartup startup;
    startup.executablePath = tree.executable();
    startup.arguments = arguments;
    startup.animateClose = false;
    return startup;
}

std::unique_ptr<TSession> sessionIn(const InstallationTree &tree, const QStringList &arguments)
{
    return std::make_unique<TSession>(startupIn(tree, arguments));
}

std::unique_ptr<TFrmMain> show(const InstallationTree &tree, QSize size, bool activate)
{
    auto main = std::make_unique<TFrmMain>(sessionIn(tree));
    main->resize(size);
    main->show();
    if (activate) {
        QApplication::setActiveWindow(main.get());
        // A failure is only recorded here: the window is returned all the same, so the caller has
        // to check before relying on its state.
        if (!QTest::qWaitForWindowActive(main.get()))
            QTest::qFail("the main window did not become active", __FILE__, __LINE__);
    } else if (!QTest::qWaitForWindowExposed(main.get())) {
        QTest::qFail("the main window was not shown", __FILE__, __LINE__);
    }
    return main;
}

void close(std::unique_ptr<TFrmMain> &main)
{
    if (!main)
        return;
    // Done before the window is destroyed, so that no document still counts as modified by then.
    // The caller's pointer is null afterwards, and a second call does nothing.
    for (TDocument *document : main->Docs().Documents())
        document->SetModified(false);
    main.reset();
}

QModelIndex treeIndex(const TFrmMain &main, const QString &path)
{
    // The model finds the row by path, but the index returned belongs to the proxy and must not be
    // passed back to the model unmapped.
    return main.TreeProxy()->mapFromSource(main.TreeModel()->index(path));
}

} // namespace MainWindowRun
