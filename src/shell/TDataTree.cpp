/*
 * Gives the main window's data-file tree its behaviour: the context menu, opening by double click,
 * deleting, printing, submitting, and reading a folder when it is expanded. A right click first
 * makes the clicked node current; the chosen command then takes its path from the current node
 * when it runs. Opening, deleting and printing test the file on disk again, as it may have gone
 * since the menu appeared. Menu commands and double clicks run inside ErrorGuard.
 */
#include "TDataTree.h"
#include "ProductTitle.h"
#include "PlatformFiles.h"

#include "DataFileKind.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TDocManager.h"
#include "TFrmMain.h"
#include "TSubmitCommands.h"
#include "TSysLog.h"
#include "TTreeRootProxy.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTreeView>

TDataTree::TDataTree(TFrmMain &main, TDocManager &documents)
    : m_main(main)
    , m_documents(documents)
{
    // The main window's tree must exist by now, since it becomes the parent of the menu.
    CreateMenu();
    QTreeView *tree = m_main.STVData;
    // The view emits customContextMenuRequested only under this policy.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setExpandsOnDoubleClick(true);
    connect(tree, &QTreeView::customContextMenuRequested, this, &TDataTree::ContextMenuRequested);
    connect(tree, &QTreeView::doubleClicked, this,
            [this] { ErrorGuard::run([this] { OpenFromTree(); }); });
    connect(tree, &QTreeView::expanded, this, &TDataTree::NodeExpanded);
    WatchModel();
}

void TDataTree::WatchModel()
{
    TTreeRootProxy *proxy = m_main.TreeProxy();
    // Called again on every expansion, so the same proxy must not be connected twice: one failure
    // would then show its message twice.
    if (!proxy || proxy == m_watched)
        return;
    m_watched = proxy;
    connect(proxy, &TTreeRootProxy::ListingFailed, this, &TDataTree::ShowListingError);
}

void TDataTree::CreateMenu()
{
    // As a child of the tree, the menu is deleted with it.
    PMSTV = new QMenu(m_main.STVData);
    PMSTV->setObjectName(QStringLiteral("PMSTV"));
    ItemOpen = PMSTV->addAction(QStringLiteral("打开"));
    ItemDelete = PMSTV->addAction(QStringLiteral("删除"));
    PMSTV->addSeparator();
    ItemWeb = PMSTV->addAction(QStringLiteral("通过Web提交"));
    ItemMail = PMSTV->addAction(QStringLiteral("通过EMail提交"));
    ItemExport = PMSTV->addAction(QStringLiteral("导出"));
    PMSTV->addSeparator();
    ItemPrint = PMSTV->addAction(QStringLiteral("打印"));
    ItemOpen->setObjectName(QStringLiteral("PMSTVOpen"));
    ItemDelete->setObjectName(QStringLiteral("PMSTVDelete"));
    ItemWeb->setObjectName(QStringLiteral("PMSTVWeb"));
    ItemMail->setObjectName(QStringLiteral("PMSTVMail"));
    ItemExport->setObjectName(QStringLiteral("PMSTVExport"));
    ItemPrint->setObjectName(QStringLiteral("PMSTVPrint"));

    connect(ItemOpen, &QAction::triggered, this, [this] { RunTreeCommand(&TDataTree::OpenFromTree); });
    connect(ItemDelete, &QAction::triggered, this, [this] { RunTreeCommand(&TDataTree::DeleteFromTree); });
    connect(ItemPrint, &QAction::triggered, this, [this] { RunTreeCommand(&TDataTree::PrintFromTree); });
    connect(ItemWeb, &QAction::triggered, this, [this] { RunSubmitCommand(&TSubmitCommands::Web1Click); });
    connect(ItemMail, &QAction::triggered, this, [this] { RunSubmitCommand(&TSubmitCommands::EMail1Click); });
    connect(ItemExport, &QAction::triggered, this, [this] { RunSubmitCommand(&TSubmitCommands::N19Click); });
}

QList<QAction *> TDataTree::Items() const
{
    // The separators are actions too, so PrepareTreeMenu hides and shows them along with the
    // commands.
    return PMSTV->actions();
}

void TDataTree::RunTreeCommand(void (TDataTree::*command)())
{
    ErrorGuard::run([this, command] { (this->*command)(); });
}

// The submission commands take the tree's file as their argument.
void TDataTree::RunSubmitCommand(void (TSubmitCommands::*command)(const QString &))
{
    ErrorGuard::run([this, command] { (m_main.SubmitCommands().*command)(SelectedPath()); });
}

QString TDataTree::SelectedPath() const
{
    return m_main.TreeNodePath(m_main.STVData->currentIndex());
}

bool TDataTree::IsOfKind(const QString &path) const
{
    return DataFileKind::IsOfKind(m_main.Kinds(), path);
}

bool TDataTree::PrepareTreeMenu(const QModelIndex &index)
{
    // The commands read the current node, not the clicked position; without this step the menu
    // could act on a different file. A click beside the nodes leaves the current node as it is.
    if (index.isValid())
        m_main.STVData->setCurrentIndex(index);
    const QString path = m_main.TreeNodePath(index);
    const QFileInfo info(path);
    // Whether the menu appears depends on the name, whether its entries are enabled on the disk: a
    // file deleted meanwhile still gets a menu, but a grey one.
    const bool visible = !path.isEmpty() && IsOfKind(path) && !info.suffix().isEmpty();
    const bool exists = info.isFile();
    for (QAction *item : Items()) {
        item->setVisible(visible);
        item->setEnabled(exists);
    }
    // Has to follow the loop, which would enable these four again. For an exported file only
    // opening and deleting remain.
    if (DataFileKind::IsExported(path)) {
        for (QAction *item : {ItemWeb, ItemMail, ItemExport, ItemPrint})
            item->setEnabled(false);
    }
    return visible;
}

void TDataTree::ContextMenuRequested(const QPoint &position)
{
    ErrorGuard::run([this, position] {
        const QModelIndex index = m_main.STVData->indexAt(position);
        if (PrepareTreeMenu(index))
            PMSTV->popup(m_main.STVData->viewport()->mapToGlobal(position));
    });
}

void TDataTree::OpenFromTree()
{
    const QString path = SelectedPath();
    if (QFileInfo(path).isFile() && IsOfKind(path))
        m_documents.OpenDataFile(path);
}

void TDataTree::DeleteFromTree()
{
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    // An open document blocks the deletion before the user is asked anything.
    if (m_documents.FindDocument(path)) {
        Dialogs::message(QStringLiteral("该文件已经打开，请先关闭该文件在删除它！"));
        return;
    }
    if (Dialogs::destructiveQuestion(QStringLiteral("您确定要删除该文件吗？"), productTitle(),
                                     Dialogs::Buttons::OkCancel)
        != Dialogs::Answer::Ok)
        return;
    // The log entry is written only once the removal has succeeded. A folder or a vanished file is
    // never passed to remove and ends in the message below.
    if (QFileInfo(path).isFile() && QFile::remove(path))
        m_main.SysLog().WriteLog(QStringLiteral("删除"), PlatformFiles::displayPath(path));
    else
        Dialogs::message(QStringLiteral("该文件无法删除，或者不存在！"));
    // Also after a failure, so that the tree is brought up to date when the file had already gone.
    m_main.RefreshTree();
}

void TDataTree::PrintFromTree()
{
    const QString path = SelectedPath();
    const QFileInfo info(path);
    if (!info.isFile() || info.suffix().isEmpty())
        return;
    // suffix() gives the part after the last dot, without the dot: "a.dda.xml" is looked up as
    // ".xml", not as ".dda" the way KindOf would. An exported file therefore stops here unless
    // ".xml" is itself a configured extension.
    if (DataFileKind::FindByExtension(m_main.Kinds(), QLatin1Char('.') + info.suffix()) < 0)
        return;
    // A refusal ends the command before anything reaches the printer.
    if (!m_documents.MayHandOff(path))
        return;
    m_documents.PrintHandOff().HandOffToPrinter(path);
}

// The folder is read on its own thread; a failure comes back through ShowListingError.
void TDataTree::NodeExpanded(const QModelIndex &index)
{
    // Comes before fetchMore so that a proxy set after construction is already connected when its
    // reading fails.
    WatchModel();
    // An index may only be handed to the model it belongs to, hence the comparison before
    // canFetchMore.
    if (m_watched && index.model() == m_watched && m_watched->canFetchMore(index))
        m_watched->fetchMore(index);
}

void TDataTree::ShowListingError(const QModelIndex &folder, const QString &error)
{
    // Collapsed before the message opens; expanding the folder again then passes through
    // NodeExpanded once more.
    m_main.STVData->collapse(folder);
    Dialogs::message(error);
}
