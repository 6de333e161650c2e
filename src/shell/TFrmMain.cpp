/*
 * Builds the main window and routes its commands. The constructor makes the actions first, then
 * puts the same action objects on the menus and the toolbar, and connects them to the document
 * manager and the helper objects. Documents report back through the manager's signals, which
 * switch commands on or off and refresh the caption and the tree. Start-up continues in stages
 * after the window is shown: FormShow, then FormActivate once the first activation has come.
 * Closing asks first and then sets m_shutDown, which makes late timers and requests return without
 * effect.
 */
#include "TFrmMain.h"
#include "ProductTitle.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "Platform.h"
#include "TCloseAll.h"
#include "TCollapseAnimation.h"
#include "TCommandIcon.h"
#include "TDataTree.h"
#include "TDocEditActions.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TSession.h"
#include "TFrmAbout.h"
#include "TFrmOptions.h"
#include "THelpMenu.h"
#include "TStatusHint.h"
#include "TSubmitCommands.h"
#include "TCheckCommands.h"
#include "TZoomCommands.h"
#include "TSysLog.h"
#include "TSysPath.h"
#include "TTreeRootProxy.h"
#include "TUpdateCheck.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace {

// Used twice, for the panel's own size and for its share of the splitter; the two must agree or
// the panel starts at another width.
constexpr int FolderPanelWidth = 185;

// The pictures are drawn on demand; decoding image files would slow the start.
QIcon commandIcon(const QWidget *, const char *themeName, QStyle::StandardPixmap)
{
    using G = TCommandIcon;
    // Built once, on the first call, and shared by later ones. The theme name serves only as a key
    // into this table; no icon theme is consulted.
    static const QHash<QByteArray, G::Glyph> glyphs = {
        {"document-new", G::New}, {"document-open", G::Open}, {"document-save", G::Save},
        {"document-save-as", G::SaveAs}, {"document-print", G::Print}, {"edit-cut", G::Cut},
        {"edit-copy", G::Copy}, {"edit-paste", G::Paste}, {"edit-delete", G::Delete},
        {"edit-undo", G::Undo}, {"network-transmit", G::Web}, {"mail-send", G::Mail},
        {"document-export", G::Export}, {"system-software-update", G::Update}, {"text-x-generic", G::Log},
        {"preferences-system", G::Settings}, {"window-duplicate", G::Cascade},
        {"view-split-top-bottom", G::TileHorizontal}, {"view-split-left-right", G::TileVertical},
        {"help-about", G::About}, {"view-refresh", G::Refresh}, {"application-exit", G::Exit},
    };
    // A name that is not in the table gets the About glyph instead of an empty icon, so a misspelt
    // name shows up as a wrong picture and not as an error.
    return G::Make(glyphs.value(QByteArray(themeName), G::About));
}

} // namespace

// The order of the steps matters. Menus and toolbar take pointers to finished actions, and the
// toolbar also needs the PMNew and PMOpen menus. FormCreate fills menus and the tree view, so it
// follows the widgets; the manager needs MdiArea, TC and MenuRecent. ConnectCommands copies raw
// pointers, so the manager, the helpers, and the m_updateCheck and m_help made by FormCreate must
// exist by then.
TFrmMain::TFrmMain(std::unique_ptr<TSession> session, QWidget *parent)
    : QMainWindow(parent)
    , m_session(std::move(session))
{
    setObjectName(QStringLiteral("TFrmMain"));
    // This already raises a title change event while m_docs is still null; changeEvent tests for
    // that.
    setWindowTitle(productTitle());
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateClientArea();
    MarkUnwired();
    FormCreate();
    m_docs = std::make_unique<TDocManager>(*m_session, MdiArea, TC, MenuRecent);
    m_edit = std::make_unique<TDocEditActions>(*this);
    m_tree = std::make_unique<TDataTree>(*this, *m_docs);
    m_submit = std::make_unique<TSubmitCommands>(*this, *m_docs);
    m_check = std::make_unique<TCheckCommands>(*this, *m_docs);
    ConnectCommands();
    ConnectDocuments();
    CreateStatusBar();
    m_zoom = std::make_unique<TZoomCommands>(*this, *m_docs);
}

// The commands made on the documents' manager go before it (they are
// declared before it, so by default it would go first).
TFrmMain::~TFrmMain()
{
    // The manager itself goes with the members, after this body. The document area and the tab bar
    // are child widgets, deleted later by the base class, so they still exist while the manager is
    // destroyed.
    m_check.reset();
    m_submit.reset();
    m_tree.reset();
}

// ---------------------------------------------------------------------------
// Building the window

QAction *TFrmMain::MakeAction(const char *name, const QString &caption, const QString &hint,
                              const QKeySequence &shortcut)
{
    // The window is the parent and deletes the action; menus and toolbars only refer to it. One
    // object therefore carries the enabled and checked state for every place that shows it.
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // An action made without a shortcut keeps none. Two enabled actions of this window with the
    // same key would make it ambiguous in Qt and neither would be triggered, so check the list in
    // CreateActions before adding one.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void TFrmMain::CreateActions()
{
    FileNew1 = MakeAction("FileNew1", QStringLiteral("新建"), QStringLiteral("新建数据文件"));
    FileNew1->setIcon(commandIcon(this, "document-new", QStyle::SP_FileIcon));
    FileOpen1 = MakeAction("FileOpen1", QStringLiteral("打开"), QStringLiteral("打开数据文件"));
    FileOpen1->setIcon(commandIcon(this, "document-open", QStyle::SP_DialogOpenButton));
    FileSave1 = MakeAction("FileSave1", QStringLiteral("保存"), QStringLiteral("保存数据文件"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSave1->setIcon(commandIcon(this, "document-save", QStyle::SP_DialogSaveButton));
    // Ctrl+A is taken by this command and Ctrl+O, further down, by the options; neither key is
    // free for selecting all or opening a file.
    FileSaveAs1 = MakeAction("FileSaveAs1", QStringLiteral("另存为..."), QStringLiteral("将数据文件另存为"),
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    FileSaveAs1->setIcon(commandIcon(this, "document-save-as", QStyle::SP_DialogSaveButton));
    SendWeb = MakeAction("SendWeb", QStringLiteral("通过Web提交"), QStringLiteral("通过Web方式提交数据文件"),
                         QKeySequence(Qt::CTRL | Qt::Key_W));
    SendWeb->setIcon(commandIcon(this, "network-transmit", QStyle::SP_DriveNetIcon));
    SendEMail = MakeAction("SendEMail", QStringLiteral("通过EMail提交"),
                           QStringLiteral("通过EMail方式提交数据文件"), QKeySequence(Qt::CTRL | Qt::Key_M));
    SendEMail->setIcon(commandIcon(this, "mail-send", QStyle::SP_MessageBoxInformation));
    SendExport = MakeAction("SendExport", QStringLiteral("导出"), QStringLiteral("将数据文件导出到其它位置"),
                            QKeySequence(Qt::CTRL | Qt::Key_E));
    SendExport->setIcon(commandIcon(this, "document-export", QStyle::SP_DirLinkIcon));
    FilePrint = MakeAction("FilePrint", QStringLiteral("打印"), QStringLiteral("打印数据文件"));
    FilePrint->setIcon(commandIcon(this, "document-print", QStyle::SP_FileDialogDetailedView));
    FileExit1 = MakeAction("FileExit1", QStringLiteral("退出"), QStringLiteral("退出系统"));
    FileExit1->setIcon(commandIcon(this, "application-exit", QStyle::SP_DialogCloseButton));

    EditUndo1 = MakeAction("EditUndo1", QStringLiteral("撤消"), QStringLiteral("撤消上一次编辑"),
                           QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditUndo1->setIcon(commandIcon(this, "edit-undo", QStyle::SP_ArrowBack));
    EditCut1 = MakeAction("EditCut1", QStringLiteral("剪切"), QStringLiteral("剪切选中的文字"),
                          QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCut1->setIcon(commandIcon(this, "edit-cut", QStyle::SP_DialogDiscardButton));
    EditCopy1 = MakeAction("EditCopy1", QStringLiteral("复制"), QStringLiteral("复制选中的文字"),
                           QKeySequence(Qt::CTRL | Qt::Key_C));
    EditCopy1->setIcon(commandIcon(this, "edit-copy", QStyle::SP_FileDialogNewFolder));
    EditPaste1 = MakeAction("EditPaste1", QStringLiteral("粘贴"), QStringLiteral("粘贴剪贴板中的文字"),
                            QKeySequence(Qt::CTRL | Qt::Key_V));
    EditPaste1->setIcon(commandIcon(this, "edit-paste", QStyle::SP_FileDialogContentsView));
    EditDelete1 = MakeAction("EditDelete1", QStringLiteral("删除"), QStringLiteral("删除选中的文字"),
                             QKeySequence(Qt::Key_Delete));
    EditDelete1->setIcon(commandIcon(this, "edit-delete", QStyle::SP_TrashIcon));

    ViewToolBar = MakeAction("ViewToolBar", QStringLiteral("工具栏(&T)"), QStringLiteral("显示或隐藏工具栏"));
    ViewNavBar = MakeAction("ViewNavBar", QStringLiteral("导航栏(&B)"), QStringLiteral("显示或隐藏导航栏"));
    ViewStatusBar = MakeAction("ViewStatusBar", QStringLiteral("状态栏(&S)"), QStringLiteral("显示或隐藏状态栏"));
    ViewFolder = MakeAction("ViewFolder", QStringLiteral("文件夹"), QStringLiteral("显示或隐藏文件夹列表"));
    // The checks are set before ConnectToggle runs, so no handler is called here. They match the
    // bars and the panel, which start visible; a bar that should start hidden needs both its check
    // and its visibility changed.
    for (QAction *check : {ViewToolBar, ViewNavBar, ViewStatusBar, ViewFolder}) {
        check->setCheckable(true);
        check->setChecked(true);
    }

    Action1 = MakeAction("Action1", QStringLiteral("下一页"), QStringLiteral("下一页"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    Action2 = MakeAction("Action2", QStringLiteral("上一页"), QStringLiteral("上一页"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    Action3 = MakeAction("Action3", QStringLiteral("顶部"), QStringLiteral("顶部"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    Action4 = MakeAction("Action4", QStringLiteral("底部"), QStringLiteral("底部"),
                         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    Action5 = MakeAction("Action5", QStringLiteral("向下滚动"), QStringLiteral("向下滚动"));
    Action6 = MakeAction("Action6", QStringLiteral("向上滚动"), QStringLiteral("向上滚动"));

    // An exclusive group lets one of the three be checked at a time: checking AlignMid clears
    // AlignLeft without further code.
    AlignGroup = new QActionGroup(this);
    AlignGroup->setObjectName(QStringLiteral("AlignGroup"));
    AlignGroup->setExclusive(true);
    AlignLeft = MakeAction("AlignLeft", QStringLiteral("居左"), QStringLiteral("页面居左"));
    AlignMid = MakeAction("AlignMid", QStringLiteral("居中"), QStringLiteral("页面居中"));
    AlignRight = MakeAction("AlignRight", QStringLiteral("居右"), QStringLiteral("页面居右"));
    for (QAction *align : {AlignLeft, AlignMid, AlignRight}) {
        align->setCheckable(true);
        AlignGroup->addAction(align);
    }
    // This moves only the mark. The alignment commands hang on triggered, which setChecked does
    // not emit, so no page is placed by it.
    AlignLeft->setChecked(true);

    Update = MakeAction("Update", QStringLiteral("在线更新"), QStringLiteral("在线自动更新系统"),
                        QKeySequence(Qt::CTRL | Qt::Key_U));
    Update->setIcon(commandIcon(this, "system-software-update", QStyle::SP_BrowserReload));
    ViewLog = MakeAction("ViewLog", QStringLiteral("查看日志..."), QStringLiteral("查看系统日志"),
                         QKeySequence(Qt::CTRL | Qt::Key_L));
    ViewLog->setIcon(commandIcon(this, "text-x-generic", QStyle::SP_FileDialogInfoView));
    Options = MakeAction("Options", QStringLiteral("设置..."), QStringLiteral("设置系统选项"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    // The toolbar shows the icon text under the picture, while the menu entry keeps the full
    // caption with its dots.
    Options->setIconText(QStringLiteral("设置"));
    Options->setIcon(commandIcon(this, "preferences-system", QStyle::SP_ComputerIcon));

    WindowTileHorizontal1 = MakeAction("WindowTileHorizontal1", QStringLiteral("水平排列"),
                                       QStringLiteral("水平排列窗口"));
    WindowTileHorizontal1->setIcon(commandIcon(this, "view-split-top-bottom", QStyle::SP_TitleBarShadeButton));
    WindowTileVertical1 = MakeAction("WindowTileVertical1", QStringLiteral("垂直排列"),
                                     QStringLiteral("垂直排列窗口"));
    WindowTileVertical1->setIcon(commandIcon(this, "view-split-left-right", QStyle::SP_TitleBarUnshadeButton));
    WindowCascade1 = MakeAction("WindowCascade1", QStringLiteral("层叠排列"), QStringLiteral("层叠排列窗口"));
    WindowCascade1->setIcon(commandIcon(this, "window-duplicate", QStyle::SP_TitleBarNormalButton));
    WindowClose1 = MakeAction("WindowClose1", QStringLiteral("关闭当前窗口"), QStringLiteral("关闭当前窗口"),
                              QKeySequence(Qt::CTRL | Qt::Key_F4));
    WindowCloseAll1 = MakeAction("WindowCloseAll1", QStringLiteral("关闭所有窗口"),
                                 QStringLiteral("关闭所有窗口"));

    HelpContents1 = MakeAction("HelpContents1", QStringLiteral("使用说明"), QStringLiteral("使用说明"),
                               QKeySequence(Qt::Key_F1));
    HelpOnHelp1 = MakeAction("HelpOnHelp1", QStringLiteral("关于"), QStringLiteral("关于本系统"),
                             QKeySequence(Qt::CTRL | Qt::Key_F1));
    HelpOnHelp1->setIcon(commandIcon(this, "help-about", QStyle::SP_MessageBoxQuestion));

    // The object name is RefreshTree, without the member's prefix; a lookup by name has to use
    // that form.
    ActRefreshTree = MakeAction("RefreshTree", QStringLiteral("刷新树结构"), QStringLiteral("刷新数据文件列表"),
                                QKeySequence(Qt::Key_F5));
    ActRefreshTree->setIcon(commandIcon(this, "view-refresh", QStyle::SP_BrowserReload));
}

void TFrmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    MenuFile = bar->addMenu(QStringLiteral("文件"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    // New and Open are submenus here and start empty; AddKindItems gives them one entry for each
    // kind of data file. The actions FileNew1 and FileOpen1 stand on the toolbar only.
    New1 = MenuFile->addMenu(QStringLiteral("新建(&N)"));
    New1->setObjectName(QStringLiteral("New1"));
    Open1 = MenuFile->addMenu(QStringLiteral("打开(&O)"));
    Open1->setObjectName(QStringLiteral("Open1"));
    MenuFile->addAction(FileSave1);
    MenuFile->addAction(FileSaveAs1);
    MenuRecent = MenuFile->addMenu(QStringLiteral("最近打开文件列表"));
    MenuRecent->setObjectName(QStringLiteral("MenuRecent"));
    MenuFile->addSeparator();
    MenuSend = MenuFile->addMenu(QStringLiteral("提交广告申请"));
    MenuSend->setObjectName(QStringLiteral("MenuSend"));
    // The submenu's own action stands for the whole submenu, so it can be reached like any other
    // command. The menu owns it.
    Send = MenuSend->menuAction();
    Send->setObjectName(QStringLiteral("Send"));
    MenuSend->addAction(SendWeb);
    MenuSend->addAction(SendEMail);
    MenuSend->addAction(SendExport);
    MenuFile->addSeparator();
    MenuFile->addAction(FilePrint);
    MenuFile->addSeparator();
    MenuFile->addAction(FileExit1);

    MenuEdit = bar->addMenu(QStringLiteral("编辑(&E)"));
    MenuEdit->setObjectName(QStringLiteral("MenuEdit"));
    MenuEdit->addAction(EditUndo1);
    MenuEdit->addSeparator();
    MenuEdit->addActions({EditCut1, EditCopy1, EditPaste1, EditDelete1});

    MenuView = bar->addMenu(QStringLiteral("视图(&V)"));
    MenuView->setObjectName(QStringLiteral("MenuView"));
    MenuView->addActions({ViewToolBar, ViewNavBar, ViewStatusBar, ViewFolder});
    MenuView->addSeparator();
    MenuView->addActions({Action1, Action2, Action3, Action4, Action5, Action6});
    MenuView->addSeparator();
    MenuView->addActions({AlignLeft, AlignMid, AlignRight});

    MenuTools = bar->addMenu(QStringLiteral("工具(&T)"));
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    MenuTools->addAction(Update);
    MenuTools->addSeparator();
    MenuTools->addAction(ViewLog);
    MenuTools->addSeparator();
    MenuTools->addAction(Options);

    MenuWindow = bar->addMenu(QStringLiteral("窗口"));
    MenuWindow->setObjectName(QStringLiteral("MenuWindow"));
    MenuWindow->addActions({WindowTileHorizontal1, WindowTileVertical1, WindowCascade1});
    MenuWindow->addSeparator();
    MenuWindow->addActions({WindowClose1, WindowCloseAll1});

    MenuHelp = bar->addMenu(QStringLiteral("帮助(&H)"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    // The menu opens with a separator line, and one stays when help.ini names
    // entries that are all missing.
    MenuHelp->setSeparatorsCollapsible(false);
    MenuHelp->addSeparator();
    MenuHelp->addAction(HelpContents1);
    MenuHelp->addAction(HelpOnHelp1);

    // The toolbar buttons get these two menus, filled with the same kinds as New1 and Open1. A
    // tool button does not take ownership of its menu, so the window is made the parent.
    PMNew = new QMenu(this);
    PMNew->setObjectName(QStringLiteral("PMNew"));
    PMOpen = new QMenu(this);
    PMOpen->setObjectName(QStringLiteral("PMOpen"));
}

void TFrmMain::CreateToolBar()
{
    // The toolbar is fixed in place: it can be neither dragged nor floated, and is shown or hidden
    // as a whole through ViewToolBar.
    ToolBar1 = addToolBar(QStringLiteral("工具栏"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    ToolBar1->addActions({FileNew1, FileOpen1, FileSave1, FilePrint});
    ToolBar1->addSeparator();
    ToolBar1->addActions({EditCut1, EditCopy1, EditPaste1, EditDelete1, EditUndo1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({SendWeb, SendEMail, SendExport});
    ToolBar1->addSeparator();
    ToolBar1->addActions({Update, ViewLog, Options});
    ToolBar1->addSeparator();
    ToolBar1->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(HelpOnHelp1);

    // A click on the button itself opens the kinds just below it.
    TBNew = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(FileNew1));
    // The toolbar makes a button when an action is added, and widgetForAction returns null for an
    // action that is not on it. This step must therefore stay behind the addActions calls, or this
    // line would use a null pointer.
    TBNew->setObjectName(QStringLiteral("TBNew"));
    TBNew->setMenu(PMNew);
    // In this mode a press opens the menu and does not trigger the button's own action, which is
    // why FileNew1 and FileOpen1 have no command connected in ConnectCommands.
    TBNew->setPopupMode(QToolButton::InstantPopup);
    TBOpen = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(FileOpen1));
    TBOpen->setObjectName(QStringLiteral("TBOpen"));
    TBOpen->setMenu(PMOpen);
    TBOpen->setPopupMode(QToolButton::InstantPopup);
}

void TFrmMain::CreateClientArea()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientPanel"));
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TC = new QTabBar(client);
    TC->setObjectName(QStringLiteral("TC"));
    TC->setExpanding(false);
    TC->setDocumentMode(true);
    TC->setUsesScrollButtons(true);
    layout->addWidget(TC);

    Splitter1 = new QSplitter(Qt::Horizontal, client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither side can be dragged down to nothing. Otherwise the folder panel could vanish while
    // ViewFolder still shows its check mark.
    Splitter1->setChildrenCollapsible(false);
    // This sets PanelFolder, which the next line hands to the splitter; the splitter then becomes
    // its parent. It is added before the document area and so stands on the left, at index 0.
    CreateFolderPanel();
    Splitter1->addWidget(PanelFolder);
    MdiArea = new QMdiArea(Splitter1);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    Splitter1->addWidget(MdiArea);
    // With factors 0 and 1, room gained by widening the window goes to the documents and the
    // folder panel keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The splitter distributes whatever room is over or short, so 1000 need not match the real
    // width of the document area.
    Splitter1->setSizes({FolderPanelWidth, 1000});
    layout->addWidget(Splitter1, 1);

    setCentralWidget(client);
}

void TFrmMain::CreateFolderPanel()
{
    PanelFolder = new QWidget(this);
    PanelFolder->setObjectName(QStringLiteral("PanelFolder"));
    PanelFolder->resize(FolderPanelWidth, PanelFolder->height());
    auto *layout = new QVBoxLayout(PanelFolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *title = new QHBoxLayout;
    title->setContentsMargins(4, 2, 2, 2);
    LabelFolder = new QLabel(QStringLiteral("文件夹"), PanelFolder);
    LabelFolder->setObjectName(QStringLiteral("LabelFolder"));
    title->addWidget(LabelFolder, 1);
    TBRefresh = new QToolButton(PanelFolder);
    TBRefresh->setObjectName(QStringLiteral("TBRefresh"));
    // The button takes icon, tool tip and enabled state from the action, so F5 and the button
    // share one command. The action must exist by now, hence CreateActions runs first.
    TBRefresh->setDefaultAction(ActRefreshTree);
    TBRefresh->setAutoRaise(true);
    TBRefresh->setToolButtonStyle(Qt::ToolButtonIconOnly);
    title->addWidget(TBRefresh);
    TBCloseFolder = new QToolButton(PanelFolder);
    TBCloseFolder->setObjectName(QStringLiteral("TBCloseFolder"));
    TBCloseFolder->setText(QStringLiteral("关闭文件夹列表"));
    TBCloseFolder->setToolTip(QStringLiteral("关闭文件夹列表"));
    TBCloseFolder->setStatusTip(QStringLiteral("关闭文件夹列表"));
    TBCloseFolder->setIcon(TCommandIcon::Make(TCommandIcon::Close));
    TBCloseFolder->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Checked means that the panel is closed, the reverse of ViewFolder's check. ViewFolderExecute
    // and TBCloseFolderClick keep the two opposite.
    TBCloseFolder->setCheckable(true);
    TBCloseFolder->setAutoRaise(true);
    title->addWidget(TBCloseFolder);
    layout->addLayout(title);

    PageControl1 = new QTabWidget(PanelFolder);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    STVData = new QTreeView(TabSheet1);
    STVData->setObjectName(QStringLiteral("STVData"));
    STVData->setHeaderHidden(true);
    STVData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    STVData->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view may then measure one row and reuse its height for the rest, which helps with long
    // lists. It holds only while all rows are equally high.
    STVData->setUniformRowHeights(true);
    page->addWidget(STVData);
    PageControl1->addTab(TabSheet1, QStringLiteral("数据文件"));
    layout->addWidget(PageControl1, 1);
}

void TFrmMain::CreateStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_statusHint = new TStatusHint(statusBar());
}

// QMainWindow asks this for the menu of a right click on its toolbars; with null it shows none.
QMenu *TFrmMain::createPopupMenu()
{
    // The bands are shown and hidden through the View menu only, which keeps
    // its check items true.
    return nullptr;
}

// Each command runs inside the error guard, once, on the object that does it.
template <typename Receiver, typename Command>
void TFrmMain::ConnectCommand(QAction *action, Receiver *receiver, Command command)
{
    // The invoke call serves both forms used below: with a member function such as
    // &TDocManager::Cascade it calls docs->Cascade(), with a lambda it passes the receiver as the
    // argument. The checked flag that triggered brings is dropped. The receiver is stored as a raw
    // pointer taken at connection time, so it must not be null or be replaced later.
    connect(action, &QAction::triggered, this,
            [receiver, command] { ErrorGuard::run([receiver, command] { std::invoke(command, receiver); }); });
}

void TFrmMain::ConnectToggle(QAction *action, void (TFrmMain::*command)(bool))
{
    // Unlike triggered, toggled also comes when code calls setChecked with a new value.
    // TBCloseFolderClick depends on this to hide the panel through ViewFolder. Setting the value
    // that is already there emits nothing.
    connect(action, &QAction::toggled, this,
            [this, command](bool on) { ErrorGuard::run([this, command, on] { (this->*command)(on); }); });
}

void TFrmMain::ConnectCommands()
{
    TDocManager *docs = m_docs.get();
    TSubmitCommands *submit = m_submit.get();
    TDocEditActions *edit = m_edit.get();
    ConnectCommand(FileSave1, docs, &TDocManager::FileSaveExecute);
    ConnectCommand(FileSaveAs1, docs, &TDocManager::FileSaveAs);
    ConnectCommand(FilePrint, docs, &TDocManager::FilePrintExecute);
    // Leaving by the menu takes the same way as the window's close button, through closeEvent and
    // its questions.
    ConnectCommand(FileExit1, this, &QWidget::close);
    ConnectCommand(SendWeb, submit, &TSubmitCommands::SendWebExecute);
    ConnectCommand(SendEMail, submit, &TSubmitCommands::SendEMailExecute);
    ConnectCommand(SendExport, submit, &TSubmitCommands::SendExportExecute);
    ConnectCommand(EditUndo1, edit, &TDocEditActions::Undo);
    ConnectCommand(EditCut1, edit, &TDocEditActions::Cut);
    ConnectCommand(EditCopy1, edit, &TDocEditActions::Copy);
    ConnectCommand(EditPaste1, edit, &TDocEditActions::Paste);
    ConnectCommand(EditDelete1, edit, &TDocEditActions::Delete);
    ConnectToggle(ViewToolBar, &TFrmMain::ViewToolBarExecute);
    ConnectToggle(ViewNavBar, &TFrmMain::ViewNavBarExecute);
    ConnectToggle(ViewStatusBar, &TFrmMain::ViewStatusBarExecute);
    ConnectToggle(ViewFolder, &TFrmMain::ViewFolderExecute);
    connect(TBCloseFolder, &QToolButton::toggled, this,
            [this](bool closed) { ErrorGuard::run([this, closed] { TBCloseFolderClick(closed); }); });
    // These six commands name a method of the document window but no window: the action knows only
    // the manager, which is given the method pointer at each trigger.
    const auto view = [this, docs](QAction *action, void (TFrmChild::*command)()) {
        ConnectCommand(action, docs, [command](TDocManager *d) { d->RunViewCommand(command); });
    };
    view(Action1, &TFrmChild::NextPage);
    view(Action2, &TFrmChild::PreviousPage);
    view(Action3, &TFrmChild::GoTop);
    view(Action4, &TFrmChild::GoBottom);
    view(Action5, &TFrmChild::ScrollDown);
    view(Action6, &TFrmChild::ScrollUp);
    const auto align = [this, docs](QAction *action, TPageAlignment mode) {
        ConnectCommand(action, docs, [mode](TDocManager *d) { d->Align(mode); });
    };
    align(AlignLeft, TPageAlignment::Left);
    align(AlignMid, TPageAlignment::Centre);
    align(AlignRight, TPageAlignment::Right);
    // The pointer is read now, not at the click. FormCreate must already have set m_updateCheck,
    // and likewise m_help for the help entry below.
    ConnectCommand(Update, m_updateCheck, &TUpdateCheck::UpdateExecute);
    ConnectCommand(ViewLog, this, &TFrmMain::ViewLogExecute);
    ConnectCommand(Options, this, [](TFrmMain *main) { TFrmOptions::Execute(*main); });
    ConnectCommand(WindowTileHorizontal1, docs, &TDocManager::TileHorizontally);
    ConnectCommand(WindowTileVertical1, docs, &TDocManager::TileVertically);
    ConnectCommand(WindowCascade1, docs, &TDocManager::Cascade);
    ConnectCommand(WindowClose1, docs, &TDocManager::WindowCloseExecute);
    ConnectCommand(WindowCloseAll1, docs, &TDocManager::WindowCloseAllExecute);
    ConnectCommand(HelpContents1, m_help, &THelpMenu::HelpContents);
    ConnectCommand(HelpOnHelp1, this,
                   [](TFrmMain *main) { TFrmAbout::Execute(main->Startup().executablePath, main); });
    ConnectCommand(ActRefreshTree, this, &TFrmMain::RefreshTree);
}

void TFrmMain::ConnectDocuments()
{
    // The two enabling signals overlap on FileSave1: this one switches it together with the whole
    // group, while SaveActionChanged touches it alone. Whichever signal comes last decides.
    connect(m_docs.get(), &TDocManager::DocumentActionsChanged, this, &TFrmMain::EnableDocumentActions);
    connect(m_docs.get(), &TDocManager::SaveActionChanged, this,
            [this](bool on) { SetCommandEnabled(FileSave1, on); });
    connect(m_docs.get(), &TDocManager::DocumentCountChanged, this, &TFrmMain::UpdateWindowMenu);
    connect(m_docs.get(), &TDocManager::MainCaptionChanged, this, &TFrmMain::ScheduleMainCaption);
    connect(m_docs.get(), &TDocManager::TreeRefreshRequested, this, &TFrmMain::RefreshTree);
    connect(MenuFile, &QMenu::aboutToShow, this,
            [this] { ErrorGuard::run([this] { FileMenuAboutToShow(); }); });
    connect(MenuWindow, &QMenu::aboutToShow, this, &TFrmMain::WindowMenuAboutToShow);
    // Sets the state for the start, as no count signal has arrived yet: without documents the
    // three arrangements are off and Close is on.
    UpdateWindowMenu();
}

// The arrangements stand also on the toolbar: they follow the number of
// documents at once, not only when the menu opens. Close (Ctrl+F4) is
// switched off only by opening the menu without documents, so the shortcut
// still records its log entry when no document is open.
void TFrmMain::UpdateWindowMenu()
{
    const bool any = m_docs->HasDocuments();
    for (QAction *action : {WindowTileHorizontal1, WindowTileVertical1, WindowCascade1})
        SetCommandEnabled(action, any);
    // With no document and the menu never opened, Close stays on. Once the menu has been opened,
    // losing the last document leaves Close as it was, and only the next opening of the menu
    // switches it off. A newly opened document switches it on again in either case.
    if (any || !m_windowMenuShown)
        SetCommandEnabled(WindowClose1, true);
}

void TFrmMain::WindowMenuAboutToShow()
{
    // This is never cleared: from now on a count of zero no longer switches Close on in
    // UpdateWindowMenu.
    m_windowMenuShown = true;
    UpdateWindowMenu();
    // This has to follow UpdateWindowMenu, since here Close is also switched off when there is no
    // document.
    SetCommandEnabled(WindowClose1, m_docs->HasDocuments());
    SetCommandEnabled(WindowCloseAll1, m_docs->HasDocuments());
}

void TFrmMain::FileMenuAboutToShow()
{
    // The list of recent files is rebuilt at each opening of the File menu.
    m_docs->BuildRecentMenu();
    // Opening the menu can only switch Save As on. It is switched off with the save group, through
    // EnableSaveGroup.
    if (m_docs->HasDocuments())
        SetCommandEnabled(FileSaveAs1, true);
}

// The document area writes a maximised document's caption into the main
// window's by itself, from a caption it remembers: after documents have come
// and gone that one names closed documents. The caption is set anew once the
// change is over.
void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The constructor sets the title before the manager exists, and without a manager there is no
    // caption to restore.
    if (event->type() == QEvent::WindowTitleChange && m_docs)
        ScheduleMainCaption();
}

void TFrmMain::ScheduleMainCaption()
{
    // Several changes in one pass of the event loop lead to one update: the first sets the flag
    // and queues the call, the others return here.
    if (m_captionPending)
        return;
    m_captionPending = true;
    // Queued, not called directly, because this can run in the middle of a title change; the
    // caption is computed after the current event has been dealt with.
    QMetaObject::invokeMethod(this, &TFrmMain::UpdateMainCaption, Qt::QueuedConnection);
}

void TFrmMain::UpdateMainCaption()
{
    // Cleared before anything else, so an early return cannot leave it set and block later
    // updates, and the title event raised below can queue its own check.
    m_captionPending = false;
    if (m_shutDown || !m_docs)
        return;
    const QString caption = m_docs->MainCaption();
    // The comparison ends a circle. Setting the title raises a title event, which schedules this
    // method again; the second run finds the caption already in place and does nothing.
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void TFrmMain::MarkUnwired()
{
    // These commands stand in the menus and on the toolbar but their work is
    // not built yet.
    const QList<QAction *> unwired = {
        EditUndo1, EditCut1, EditCopy1, EditPaste1, EditDelete1,
    };
    for (QAction *action : unwired) {
        // Membership in this set overrules SetCommandEnabled: the action stays disabled whatever
        // state is asked for, until WireCommand takes it out.
        m_unwired.insert(action);
        action->setEnabled(false);
    }
}

void TFrmMain::WireCommand(QAction *action, bool enabled)
{
    // Whoever supplies the work of a command calls this once it can run. The action leaves the set
    // first, so later SetCommandEnabled calls take effect; the state given here is applied
    // directly.
    m_unwired.remove(action);
    action->setEnabled(enabled);
}

void TFrmMain::SetCommandEnabled(QAction *action, bool enabled)
{
    // Use this in place of setEnabled for document commands. Asking for true on an action still in
    // m_unwired gives false; asking for false always disables.
    action->setEnabled(enabled && IsWired(action));
}

// ---------------------------------------------------------------------------
// Start-up

void TFrmMain::FormCreate()
{
    // The window is the parent of the update check and of the help menu object, so neither is
    // deleted in the destructor. Everything in this method runs before the document manager exists
    // and must not use m_docs.
    m_updateCheck = new TUpdateCheck(SysPath().UpdatePath, this);
    AddKindItems();
    RefreshTree();
    // MenuHelp already holds its separator and its two fixed entries when it is handed over.
    m_help = new THelpMenu(MenuHelp, SysPath().HelpPath, this);
    m_help->HelpInit();

    // No document is open yet, so the print, save and submit groups start disabled; the manager's
    // signal switches them on later.
    EnableDocumentActions(false);
}

// This and the following accessors pass on references from the session that the constructor took
// over. They must not be kept longer than this window.
const TStartup &TFrmMain::Startup() const
{
    return m_session->Startup();
}

TSysPath &TFrmMain::SysPath() const
{
    return m_session->SysPath();
}

TSysLog &TFrmMain::SysLog() const
{
    return m_session->SysLog();
}

IniFile &TFrmMain::KelvoIni() const
{
    return m_session->KelvoIni();
}

IniFile &TFrmMain::PrintIni() const
{
    return m_session->PrintIni();
}

const QList<DataFileKind> &TFrmMain::Kinds() const
{
    return m_session->Kinds();
}

const QString &TFrmMain::DataFolder() const
{
    return m_session->DataFolder();
}

const QString &TFrmMain::TreeRootName() const
{
    return m_session->TreeRootName();
}

void TFrmMain::LoadDataFileKinds(const QString &configIniPath)
{
    m_session->LoadKinds(configIniPath);
    AddKindItems();
}

void TFrmMain::AddKindItems()
{
    const QList<DataFileKind> &kinds = Kinds();
    // The number is the position in the kinds list. It is all that an entry remembers, so the list
    // must keep its order while the entries are in use: the third kind has number 2, and its entry
    // asks the manager for kind 2.
    for (int number = 0; number < kinds.size(); ++number) {
        const DataFileKind &kind = kinds.at(number);
        AddKindItem(New1, kind, number, true);
        AddKindItem(PMNew, kind, number, true);
        AddKindItem(Open1, kind, number, false);
        AddKindItem(PMOpen, kind, number, false);
    }
}

void TFrmMain::AddKindItem(QMenu *menu, const DataFileKind &kind, int number, bool forNew)
{
    // The menu owns the entry. The same kind is added to a menu of the menu bar and to one of the
    // toolbar buttons, as separate actions.
    QAction *item = menu->addAction(kind.MenuCaption);
    item->setData(number);
    // The first kind gives NewKind0 and OpenKind0. Each name occurs twice, once in the menu bar
    // and once under the toolbar button, so a search by name should start from the menu meant.
    item->setObjectName(QStringLiteral("%1Kind%2").arg(forNew ? QStringLiteral("New") : QStringLiteral("Open"))
                            .arg(number));
    item->setStatusTip(kind.MenuCaption);
    connect(item, &QAction::triggered, this, [this, item, forNew] {
        // m_docs is looked up when the entry is chosen, not when it is built; the first entries
        // are made before the manager exists.
        ErrorGuard::run([this, item, forNew] {
            if (forNew)
                m_docs->NewDocument(item->data().toInt());
            else
                m_docs->OpenByKind(item->data().toInt());
        });
    });
}

void TFrmMain::RefreshTree()
{
    const QString &DataFolder = m_session->DataFolder();
    const QString &TreeRootName = m_session->TreeRootName();
    // If the folder is missing, the tree stays as it is. At the first call this means that the
    // view has no model at all, which TreeNodePath allows for.
    if (!QFileInfo(DataFolder).isDir())
        return;
    // The model never watches the disk; a refresh reads it afresh, off the GUI thread.
    if (m_treeModel && m_treeModel->rootFolder() == QDir::cleanPath(QDir(DataFolder).absolutePath())) {
        // Both sides are compared as cleaned absolute paths, so /data/x/.. counts as /data and the
        // existing model is kept. The label is set even so, because the root name may have changed
        // while the folder did not.
        m_treeProxy->SetLabel(TreeRootName);
        m_treeModel->refresh();
        return;
    }
    // Another folder (set in the options): a tree of its own under the same view.
    TFileTreeModel *previous = m_treeModel;
    // The old model is kept in previous until the proxy has been moved to the new one, so the view
    // is never left on a deleted model.
    m_treeModel = new TFileTreeModel(DataFolder, QLocale(), this);
    m_treeModel->setObjectName(QStringLiteral("TreeModel"));
    if (m_treeProxy) {
        m_treeProxy->SetLabel(TreeRootName);
        m_treeProxy->SetTree(m_treeModel);
    } else {
        // The proxy and the view are joined only once; a later change of folder replaces the model
        // underneath the proxy.
        m_treeProxy = new TTreeRootProxy(m_treeModel, TreeRootName, this);
        STVData->setModel(m_treeProxy);
    }
    if (previous) {
        // The old model lives on until the event loop deletes it. Without its name, a search for
        // TreeModel finds the new one in the meantime.
        previous->setObjectName(QString());
        previous->deleteLater();
    }
    // Set afresh for each new tree, with the top node opened. A refresh of the same folder has
    // returned before this point and does not touch either.
    STVData->setRootIndex(m_treeProxy->ViewRoot());
    STVData->expand(m_treeProxy->TopNode());
}

QString TFrmMain::TreeNodePath(const QModelIndex &index) const
{
    // Empty while no tree has been built, which is the case as long as the data folder has not
    // been found.
    return m_treeProxy ? m_treeProxy->FilePath(index) : QString();
}

// ---------------------------------------------------------------------------
// Document actions

QList<QAction *> TFrmMain::PrintGroup() const
{
    // Closing all windows goes with printing, since both are switched by whether there are
    // documents. The window menu sets it again each time it opens.
    return {FilePrint, WindowCloseAll1};
}

QList<QAction *> TFrmMain::SaveGroup() const
{
    return {FileSave1, FileSaveAs1};
}

QList<QAction *> TFrmMain::SubmitGroup() const
{
    return {SendWeb, SendEMail, SendExport};
}

// Switches the three groups together, at the start and whenever the manager reports a change. A
// command added to one of the group lists is covered without further connections.
void TFrmMain::EnableDocumentActions(bool on)
{
    EnablePrintGroup(on);
    EnableSaveGroup(on);
    EnableSubmitGroup(on);
}

void TFrmMain::EnablePrintGroup(bool on)
{
    for (QAction *action : PrintGroup())
        SetCommandEnabled(action, on);
}

void TFrmMain::EnableSaveGroup(bool on)
{
    for (QAction *action : SaveGroup())
        SetCommandEnabled(action, on);
}

void TFrmMain::EnableSubmitGroup(bool on)
{
    for (QAction *action : SubmitGroup())
        SetCommandEnabled(action, on);
}

// ---------------------------------------------------------------------------
// Commands

bool TFrmMain::OpenDataFile(const QString &path)
{
    return m_docs->OpenDataFile(path);
}

void TFrmMain::ViewToolBarExecute(bool visible)
{
    // This runs when the check changes, so to show or hide the bar from code, set the check of
    // ViewToolBar; calling setVisible directly would leave the mark wrong. The same holds for the
    // next three.
    ToolBar1->setVisible(visible);
}

void TFrmMain::ViewNavBarExecute(bool visible)
{
    TC->setVisible(visible);
}

void TFrmMain::ViewStatusBarExecute(bool visible)
{
    statusBar()->setVisible(visible);
}

void TFrmMain::ViewFolderExecute(bool visible)
{
    PanelFolder->setVisible(visible);
    // The button only has to follow here. Without the blocker its toggled signal would go to
    // TBCloseFolderClick, which would set ViewFolder once more to the value it already has.
    const QSignalBlocker blocker(TBCloseFolder);
    TBCloseFolder->setChecked(!visible);
}

// Pressing the button gives closed = true: ViewFolder is unchecked, its toggle calls
// ViewFolderExecute(false), and that hides the panel and leaves the button checked. When the
// button comes up again, the same path shows the panel.
void TFrmMain::TBCloseFolderClick(bool closed)
{
    // The view item follows and, through its own toggle, hides the panel.
    ViewFolder->setChecked(!closed);
}

void TFrmMain::ViewLogExecute()
{
    SysLog().WriteLog(QStringLiteral("查看"), QStringLiteral("日志"));
    SysLog().ShowViewer();
}

// ---------------------------------------------------------------------------
// Window events

bool TFrmMain::event(QEvent *event)
{
    switch (event->type()) {
    // This comes at every activation of the window; FirstActivation lets only the first one count.
    case QEvent::WindowActivate:
        FirstActivation();
        break;
    case QEvent::FileOpen:
        // The request ends here and is not passed to the base class; the other cases go on to it
        // after the extra work.
        FileFromOtherStart(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    case QEvent::Paint:
        // Painted is sent once in the window's life. The zero timer delays it until this first
        // paint event has been handled, so listeners do not run inside the painting.
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, &TFrmMain::Painted);
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, for example after being hidden; the start-up steps
    // belong to the first time only.
    if (!m_shown) {
        m_shown = true;
        // Questions wait until the window stands on the screen.
        QTimer::singleShot(0, this, [this] {
            // The flag is set after the guarded call and not inside it, so an error caught in
            // FormShow does not hold back the files waiting to be opened. An activation that came
            // during the question is made up for here.
            ErrorGuard::run([this] { FormShow(); });
            m_formShowDone = true;
            if (m_activationWaiting)
                FirstActivation();
        });
        // A desktop without a window manager, or one that keeps the focus
        // elsewhere, never activates the window: the command-line file is
        // still opened once the window has been shown.
        QTimer::singleShot(ActivationFallbackMs, this, [this] { FirstActivation(); });
    }
}

void TFrmMain::FirstActivation()
{
    // Three callers arrive here: the activation event, the fallback timer and the end of FormShow.
    // The first to pass both tests wins. If the user answered No to the language question,
    // m_shutDown is already set and no file is opened.
    if (m_activated || m_shutDown)
        return;
    // An activation while the language question is still open (its own
    // event loop runs the timers) counts once the question is answered.
    if (!m_formShowDone) {
        m_activationWaiting = true;
        return;
    }
    m_activated = true;
    // The work is put off to the next pass of the event loop, because opening files may show
    // dialogs and this can run inside the activation event.
    QTimer::singleShot(0, this, [this] { ErrorGuard::run([this] { FormActivate(); }); });
}

void TFrmMain::FormShow()
{
    m_updateCheck->RemoveMarker();
    if (Platform::instance().isSimplifiedChineseSystem())
        return;
    // Any answer other than Yes leads to close() at the end. The second question only warns: its
    // answer is not looked at, and both buttons continue.
    const Dialogs::Answer go = Dialogs::question(
        QStringLiteral("该版本不支持非简体中文版的操作系统，您是否继续使用？"), productTitle(), Dialogs::Buttons::YesNo);
    if (go == Dialogs::Answer::Yes) {
        Dialogs::question(QStringLiteral("您在该系统下使用本软件，可能会出现意料不到的问题，建议您仅做试用！"),
                          productTitle(), Dialogs::Buttons::YesNo);
        return;
    }
    close();
}

void TFrmMain::FormActivate()
{
    // What a crash left unsaved comes back before anything else opens.
    ErrorGuard::run([this] { m_docs->RestoreLeftCopies(); });
    // The file named on the command line comes after the restored copies and before the files
    // handed over by later starts.
    const QString file = Startup().CommandLineFile();
    if (!file.isEmpty())
        OpenDataFile(file);
    // Files that later starts handed over before this first activation.
    const QStringList handedOver = std::exchange(m_handedOver, QStringList());
    // These open in the order of arrival, each under its own guard, so one that fails does not
    // keep the rest from opening. The member list was emptied above; as m_activated is set by now,
    // further files are opened directly and no longer collected.
    for (const QString &path : handedOver)
        ErrorGuard::run([this, &path] { OpenDataFile(path); });
}

void TFrmMain::FileFromOtherStart(const QString &path)
{
    // An empty path is dropped before the window is raised, so such a request has no visible
    // effect.
    if (m_shutDown || path.isEmpty())
        return;
    // The window comes forward even when the file itself has to wait.
    BringToFront();
    // Before the first activation the command-line file goes first, after
    // the language question.
    if (!m_activated) {
        // FormActivate takes this list over. The path waits there while the language question is
        // open, so no document appears behind it.
        m_handedOver << path;
        return;
    }
    ErrorGuard::run([this, &path] { OpenDataFile(path); });
}

void TFrmMain::BringToFront()
{
    // Only the minimised bit is removed, so a window that was maximised before being minimised
    // comes back maximised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

bool TFrmMain::CanCloseDocuments()
{
    return m_docs->CanCloseDocuments();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // Once the shutdown has been agreed, a further close event is accepted without asking again or
    // writing a second log entry.
    if (m_shutDown) {
        event->accept();
        return;
    }
    // The program ends with this window: none of its others may stay.
    if (!CanCloseDocuments() || !TCloseAll::CloseOtherWindows(this)) {
        // The documents are asked first; if one refuses, the other windows are not touched.
        // Nothing has been marked as shut down by then, so the program carries on as before.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFrmMain::FormClose()
{
    // Set before the log and the animation, so that activation timers, files from other starts and
    // queued caption updates arriving from now on are ignored.
    m_shutDown = true;
    SysLog().WriteLog(QStringLiteral("退出"), QStringLiteral("系统"));
    // The program still ends when the log cannot be written; the user has
    // seen why.
    ErrorGuard::run([this] { SysLog().Flush(); });
    // The animation runs before closeEvent accepts the event, while the window is still on the
    // screen.
    if (Startup().animateClose)
        TCollapseAnimation::Run(this);
}
