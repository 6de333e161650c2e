#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QModelIndex;
class QPoint;
class TDocManager;
class TFrmMain;
class TSubmitCommands;
class TTreeRootProxy;

// The commands of the data-file tree: opening and deleting the selected file,
// its pop-up menu PMSTV, printing from the tree, and the report of a folder
// that is opened but cannot be read.
class TDataTree : public QObject {
    Q_OBJECT
public:
    TDataTree(TFrmMain &main, TDocManager &documents);

    QMenu *PMSTV = nullptr;
    QAction *ItemOpen = nullptr;
    QAction *ItemDelete = nullptr;
    QAction *ItemWeb = nullptr;
    QAction *ItemMail = nullptr;
    QAction *ItemExport = nullptr;
    QAction *ItemPrint = nullptr;

    // The path of the selected node ("" for none).
    QString SelectedPath() const;
    // A file of a configured kind by its extension, an exported file by its
    // inner one.
    bool IsOfKind(const QString &path) const;

    // Selects the node and sets the items' visibility and state; false when
    // the menu would show nothing.
    bool PrepareTreeMenu(const QModelIndex &index);
    void OpenFromTree();
    void DeleteFromTree();
    void PrintFromTree();

private:
    void CreateMenu();
    void ContextMenuRequested(const QPoint &position);
    void NodeExpanded(const QModelIndex &index);
    void ShowListingError(const QModelIndex &folder, const QString &error);
    // Follows the tree's model; it comes with the first refresh of an existing data folder.
    void WatchModel();
    // Runs a pop-up command inside the error guard.
    void RunTreeCommand(void (TDataTree::*command)());
    void RunSubmitCommand(void (TSubmitCommands::*command)(const QString &));
    QList<QAction *> Items() const;

    TFrmMain &m_main;
    TDocManager &m_documents;
    QPointer<TTreeRootProxy> m_watched;
};
