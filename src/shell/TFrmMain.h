#pragma once
#include "DataFileKind.h"
#include "TStartup.h"

#include <QList>
#include <QMainWindow>
#include <QSet>
#include <memory>

class IniFile;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QModelIndex;
class QSplitter;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class TDataTree;
class TSubmitCommands;
class TCheckCommands;
class TZoomCommands;
class TDocEditActions;
class TDocManager;
class TFileTreeModel;
class THelpMenu;
class TStatusHint;
class TSession;
class TSysLog;
class TSysPath;
class TTreeRootProxy;
class TUpdateCheck;

// The main window: menus, toolbar, tab strip of the documents, folder panel
// with the data-file tree, the documents' client area and the status bar.
// It is made on the session the program's start has read; closing it runs
// the shutdown.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The session is made by the program's start, which has read the files.
    explicit TFrmMain(std::unique_ptr<TSession> session, QWidget *parent = nullptr);
    ~TFrmMain() override;

    // --- State shared with the rest of the program -------------------------
    // The program's state apart from the windows.
    TSession &Session() const { return *m_session; }
    const TStartup &Startup() const;
    TSysPath &SysPath() const;
    TSysLog &SysLog() const;
    IniFile &KelvoIni() const;
    IniFile &PrintIni() const;
    const QList<DataFileKind> &Kinds() const;
    const QString &DataFolder() const;
    const QString &TreeRootName() const;
    // True once the shutdown has run; the documents are then discarded.
    bool ShuttingDown() const { return m_shutDown; }
    // The documents, tab strip, recent files and printing.
    TDocManager &Docs() const { return *m_docs; }
    TDataTree &DataTree() const { return *m_tree; }
    TSubmitCommands &SubmitCommands() const { return *m_submit; }
    TCheckCommands &CheckCommands() const { return *m_check; }
    TZoomCommands &ZoomCommands() const { return *m_zoom; }
    TDocEditActions &EditActions() const { return *m_edit; }
    // The Help menu's documents.
    THelpMenu &Help() const { return *m_help; }


    // --- Menus --------------------------------------------------------------
    QMenu *MenuFile = nullptr;
    QMenu *New1 = nullptr;          // File › 新建(&N) › kinds
    QMenu *Open1 = nullptr;         // File › 打开(&O) › kinds
    QMenu *MenuRecent = nullptr;    // File › 最近打开文件列表
    QMenu *MenuSend = nullptr;      // File › 提交广告申请
    QMenu *MenuEdit = nullptr;
    QMenu *MenuView = nullptr;
    QMenu *MenuTools = nullptr;
    QMenu *MenuWindow = nullptr;
    QMenu *MenuHelp = nullptr;
    QMenu *PMNew = nullptr;         // drop-down of the toolbar's 新建
    QMenu *PMOpen = nullptr;        // drop-down of the toolbar's 打开

    // --- Actions ------------------------------------------------------------
    QAction *FileNew1 = nullptr;
    QAction *FileOpen1 = nullptr;
    QAction *FileSave1 = nullptr;
    QAction *FileSaveAs1 = nullptr;
    QAction *Send = nullptr;
    QAction *SendWeb = nullptr;
    QAction *SendEMail = nullptr;
    QAction *SendExport = nullptr;
    QAction *FilePrint = nullptr;
    QAction *FileExit1 = nullptr;
    QAction *EditUndo1 = nullptr;
    QAction *EditCut1 = nullptr;
    QAction *EditCopy1 = nullptr;
    QAction *EditPaste1 = nullptr;
    QAction *EditDelete1 = nullptr;
    QAction *ViewToolBar = nullptr;
    QAction *ViewNavBar = nullptr;
    QAction *ViewStatusBar = nullptr;
    QAction *ViewFolder = nullptr;
    QAction *Action1 = nullptr;
    QAction *Action2 = nullptr;
    QAction *Action3 = nullptr;
    QAction *Action4 = nullptr;
    QAction *Action5 = nullptr;
    QAction *Action6 = nullptr;
    QActionGroup *AlignGroup = nullptr;
    QAction *AlignLeft = nullptr;
    QAction *AlignMid = nullptr;
    QAction *AlignRight = nullptr;
    QAction *Update = nullptr;
    QAction *ViewLog = nullptr;
    QAction *Options = nullptr;
    QAction *WindowTileHorizontal1 = nullptr;
    QAction *WindowTileVertical1 = nullptr;
    QAction *WindowCascade1 = nullptr;
    QAction *WindowClose1 = nullptr;
    QAction *WindowCloseAll1 = nullptr;
    QAction *HelpContents1 = nullptr;
    QAction *HelpOnHelp1 = nullptr;
    QAction *ActRefreshTree = nullptr;   // object name "RefreshTree"

    // --- Controls -----------------------------------------------------------
    QToolBar *ToolBar1 = nullptr;
    QToolButton *TBNew = nullptr;
    QToolButton *TBOpen = nullptr;
    QTabBar *TC = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *PanelFolder = nullptr;
    QLabel *LabelFolder = nullptr;
    QToolButton *TBRefresh = nullptr;
    QToolButton *TBCloseFolder = nullptr;   // "关闭文件夹列表": checked = panel closed
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;           // the page "数据文件"
    QTreeView *STVData = nullptr;
    QMdiArea *MdiArea = nullptr;

    // The tree's models, made by the first RefreshTree of an existing data folder.
    TFileTreeModel *TreeModel() const { return m_treeModel; }
    TTreeRootProxy *TreeProxy() const { return m_treeProxy; }
    // The file-system path of a node of STVData ("" for none).
    QString TreeNodePath(const QModelIndex &index) const;

    // --- Document actions ---------------------------------------------------
    QList<QAction *> PrintGroup() const;
    QList<QAction *> SaveGroup() const;
    QList<QAction *> SubmitGroup() const;
    void EnableDocumentActions(bool on);
    void EnablePrintGroup(bool on);
    void EnableSaveGroup(bool on);
    void EnableSubmitGroup(bool on);

    // Commands whose behaviour is not built yet stay disabled whatever asks
    // to enable them; wiring one up lifts that and sets its state.
    bool IsWired(QAction *action) const { return !m_unwired.contains(action); }
    void WireCommand(QAction *action, bool enabled);
    void SetCommandEnabled(QAction *action, bool enabled);

    // --- Start-up steps -----------------------------------------------------
    // Reads the kinds and builds their New and Open items (Tag = kind number,
    // kept as the action's data).
    void LoadDataFileKinds(const QString &configIniPath);
    void RefreshTree();

    // --- The window's own commands ------------------------------------------
    // The others are connected straight to the documents' manager, the
    // submission and edit commands, the update check and the help menu.
    // A file named on the command line or handed over by a later start,
    // opened as by Open.
    virtual bool OpenDataFile(const QString &path);
    void ViewToolBarExecute(bool visible);
    void ViewNavBarExecute(bool visible);
    void ViewStatusBarExecute(bool visible);
    void ViewFolderExecute(bool visible);
    void TBCloseFolderClick(bool closed);
    void ViewLogExecute();

    // --- Window events ------------------------------------------------------
    // First showing: the language question.
    void FormShow();
    // First activation: the command-line file.
    void FormActivate();
    // Runs FormActivate once, at the first activation or when none came.
    void FirstActivation();
    // A file that a later start of the program handed over: opened as by
    // Open, and the window comes to the front.
    void FileFromOtherStart(const QString &path);
    void BringToFront();
    static constexpr int ActivationFallbackMs = 700;
    // Asks every document window, in window order, whether it may close.
    virtual bool CanCloseDocuments();

signals:
    // Emitted once, after the window has been painted for the first time.
    void Painted();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateClientArea();
    void CreateFolderPanel();
    void CreateStatusBar();
    void ConnectCommands();
    void ConnectDocuments();
    void MarkUnwired();
    // The window commands follow the number of open documents.
    void UpdateWindowMenu();
    void WindowMenuAboutToShow();
    void FileMenuAboutToShow();
    void ScheduleMainCaption();
    void UpdateMainCaption();
    void FormCreate();
    void FormClose();
    QAction *MakeAction(const char *name, const QString &caption, const QString &hint,
                        const QKeySequence &shortcut = QKeySequence());
    template <typename Receiver, typename Command>
    void ConnectCommand(QAction *action, Receiver *receiver, Command command);
    void ConnectToggle(QAction *action, void (TFrmMain::*command)(bool));
    void AddKindItems();
    void AddKindItem(QMenu *menu, const DataFileKind &kind, int number, bool forNew);

    std::unique_ptr<TSession> m_session;
    TUpdateCheck *m_updateCheck = nullptr;
    QSet<QAction *> m_unwired;
    TFileTreeModel *m_treeModel = nullptr;
    TTreeRootProxy *m_treeProxy = nullptr;
    TStatusHint *m_statusHint = nullptr;
    bool m_shown = false;
    bool m_activated = false;
    // The command-line file waits until the language question is answered.
    bool m_formShowDone = false;
    bool m_activationWaiting = false;
    QStringList m_handedOver;
    bool m_painted = false;
    bool m_shutDown = false;
    bool m_windowMenuShown = false;
    bool m_captionPending = false;
    std::unique_ptr<TDocEditActions> m_edit;
    std::unique_ptr<TDataTree> m_tree;
    std::unique_ptr<TSubmitCommands> m_submit;
    std::unique_ptr<TCheckCommands> m_check;
    std::unique_ptr<TZoomCommands> m_zoom;
    // Last: the documents' windows go before everything they use.
    std::unique_ptr<TDocManager> m_docs;
    THelpMenu *m_help = nullptr;
};
