/*
 * Starts the main window in this process on a temporary installation and checks what the user and
 * the disk would see. Each test makes an InstallationTree, puts settings or obstacles into it,
 * builds a session on it and hands that to TFrmMain, or to ObservedMain where opened files are
 * recorded or closing is refused. That order matters, since settings are read and files written
 * while the session and window are made. Dialogs are answered and recorded by a DialogScript.
 * FakePlatform::current is reached through a static pointer and not through the tree, so tests
 * that change its language flag set it back, and those that count registrations clear the list
 * first.
 */
#include "ShellTestSupport.h"

using namespace ShellTest;

// The main window: start-up, menus, bars, command line and shutdown.
class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    void startupInProcess();
    void windowLeavesTheFilesToTheSession();
    void menuBar_data();
    void menuBar();
    void toolBarOrder();
    void updateCommandStandsEnabled();
    void kindItemsAndDropDowns();
    void documentActionsStartDisabled();
    void languageQuestion_data();
    void languageQuestion();
    void viewChecks_data();
    void viewChecks();
    void folderPanelButtonFollowsViewItem();
    void statusBarMirrorsToolTips();
    void treeShowsDataFolderUnderItsOwnName();
    void commandLineFile_data();
    void commandLineFile();
    void commandLineFileWaitsForLanguageQuestion_data();
    void commandLineFileWaitsForLanguageQuestion();
    void fileFromOtherStart_data();
    void fileFromOtherStart();
    void shutdownWritesExitAndCanBeRefused();
    void shutdownCompletesWhenLogCannotBeWritten();
    void shutdownAnimationCompletes();
    void badInputStillStarts_data();
    void badInputStillStarts();
};

void TestFrmMain::startupInProcess()
{
    InstallationTree tree(InstallationTree::Empty);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    // Written before the start, so that the checks below show both halves: the start adds its
    // ravepath section to a file that already exists, and the prtfile section in it survives.
    writeFile(tree.bin() + QStringLiteral("KelvoPrt.ini"), "[prtfile]\r\npath=/keep/me.dda\r\n");
    // The check below compares the whole list, so an entry left from an earlier window would fail
    // it.
    FakePlatform::current->registered.clear();

    TFrmMain main(sessionIn(tree));
    QVERIFY(QFile::exists(tree.bin() + QStringLiteral("Kelvo.ini")));
    QVERIFY(QFileInfo(tree.root() + QStringLiteral("data")).isDir());
    QCOMPARE(FakePlatform::current->registered, QStringList{tree.root() + QStringLiteral("|2.0.0")});
    QCOMPARE(main.SysPath().RootPath, tree.root());
    QCOMPARE(main.DataFolder(), tree.root() + QStringLiteral("data/"));
    QCOMPARE(main.TreeRootName(), QStringLiteral("数据文件"));
    QCOMPARE(main.windowTitle(), QStringLiteral("Velmarin"));

    const IniFile print(tree.bin() + QStringLiteral("KelvoPrt.ini"));
    // The section is compared as a list, so the order of the keys counts too: dma before dda.
    QCOMPARE(print.readSection(QStringLiteral("ravepath")), (QStringList{"dma", "dda"}));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dma")),
             tree.config() + QStringLiteral("dma/rave.rav"));
    QCOMPARE(print.readString(QStringLiteral("ravepath"), QStringLiteral("dda")),
             tree.config() + QStringLiteral("dda/rave.rav"));
    QCOMPARE(print.readString(QStringLiteral("prtfile"), QStringLiteral("path")), QStringLiteral("/keep/me.dda"));

    // "启动" waits in memory until the first flush.
    QCOMPARE(operations(main.SysLog().PendingLines()), QStringList{"启动"});
    QVERIFY(!QFile::exists(tree.log()));
}

// Every file of the tree with its size and time of change.
QStringList filesOf(const QString &root)
{
    // Folders and hidden entries are listed too, so even a new empty folder changes the result. A
    // file rewritten with the same content keeps its size but gets a new time, so an entry such as
    // "a.ini|12|5000" would differ in its last part.
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << info.filePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
                + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order. Without sorting, two listings of an unchanged tree could
    // compare as different.
    files.sort();
    return files;
}

// The start's files are the session's: the window made on it writes none,
// records no installation and logs nothing.
void TestFrmMain::windowLeavesTheFilesToTheSession()
{
    InstallationTree tree(InstallationTree::Empty);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    FakePlatform::current->registered.clear();
    std::unique_ptr<TSession> session = sessionIn(tree);
    // Taken between the session and the window. The files of the start are already in it, as the
    // next check confirms for Kelvo.ini, so whatever differs later was done by the window.
    const QStringList before = filesOf(tree.root());
    QVERIFY(QFile::exists(tree.bin() + QStringLiteral("Kelvo.ini")));
    QCOMPARE(FakePlatform::current->registered.size(), 1);

    // The window takes the session over and the local pointer is null from here on; the log is
    // reached through the window.
    TFrmMain main(std::move(session));
    QCOMPARE(filesOf(tree.root()), before);
    QCOMPARE(FakePlatform::current->registered.size(), 1);
    QCOMPARE(operations(main.SysLog().PendingLines()), QStringList{"启动"});
    QCOMPARE(main.Kinds().size(), 2);
}

// Items as "caption" or "caption|shortcut"; "" is a separator.
QStringList menuItems(const QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions()) {
        // Portable text spells the keys the same on every platform and in every language, so the
        // tables can hold plain strings such as "Ctrl+S". An action without a shortcut gives an
        // empty string and is listed by its caption alone.
        const QString keys = a->shortcut().toString(QKeySequence::PortableText);
        items << (keys.isEmpty() ? a->text() : a->text() + QLatin1Char('|') + keys);
    }
    return items;
}

void TestFrmMain::menuBar_data()
{
    QTest::addColumn<int>("position");          // in the menu bar; -1 for a submenu
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("exact");            // false: more items may follow

    QTest::newRow("file") << 0 << "MenuFile" << "文件"
                          << QStringList{"新建(&N)", "打开(&O)", "保存|Ctrl+S", "另存为...|Ctrl+A", "最近打开文件列表", "",
                                         "提交广告申请", "", "打印", "", "退出"}
                          << true;
    // This menu hangs below the file menu, where its title appears as an item. It has no place of
    // its own in the bar, hence the -1.
    QTest::newRow("submission") << -1 << "MenuSend" << "提交广告申请"
                                << QStringList{"通过Web提交|Ctrl+W", "通过EMail提交|Ctrl+M", "导出|Ctrl+E"} << true;
    QTest::newRow("edit") << 1 << "MenuEdit" << "编辑(&E)"
                          << QStringList{"撤消|Ctrl+Z", "", "剪切|Ctrl+X", "复制|Ctrl+C", "粘贴|Ctrl+V", "删除|Del"}
                          << true;
    QTest::newRow("view") << 2 << "MenuView" << "视图(&V)"
                          << QStringList{"工具栏(&T)", "导航栏(&B)", "状态栏(&S)", "文件夹", "",
                                         "下一页|Ctrl+Alt+O", "上一页|Ctrl+Alt+P", "顶部|Ctrl+Alt+T",
                                         "底部|Ctrl+Alt+B", "向下滚动", "向上滚动", "", "居左", "居中", "居右", "",
                                         "放大|Ctrl+=", "缩小|Ctrl+-", "实际大小|Ctrl+0", "适合宽度", "适合页面"}
                          << true;
    QTest::newRow("tools") << 3 << "MenuTools" << "工具(&T)"
                           << QStringList{"检查填写|F7", "", "在线更新|Ctrl+U", "", "查看日志...|Ctrl+L", "",
                                          "设置...|Ctrl+O"}
                           << true;
    QTest::newRow("window") << 4 << "MenuWindow" << "窗口"
                            << QStringList{"水平排列", "垂直排列", "层叠排列", "", "关闭当前窗口|Ctrl+F4", "关闭所有窗口"}
                            << true;
    // help.ini appends its documents.
    QTest::newRow("help") << 5 << "MenuHelp" << "帮助(&H)" << QStringList{"", "使用说明|F1", "关于|Ctrl+F1"}
                          << false;
}

void TestFrmMain::menuBar()
{
    QFETCH(int, position);
    QFETCH(QString, menuName);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(bool, exact);

    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    const QList<QAction *> bar = main.menuBar()->actions();
    // Checked before a row's position is used as an index: with six menus, 0 to 5 are valid.
    QCOMPARE(bar.size(), 6);
    // Found by object name, which reaches submenus as well as the menus of the bar.
    auto *menu = main.findChild<QMenu *>(menuName);
    QVERIFY(menu);
    if (position >= 0)
        QCOMPARE(bar.at(position)->menu(), menu);
    QCOMPARE(menu->title(), title);
    const QStringList shown = menuItems(menu);
    // For an open-ended menu only as many items as the row lists are compared. Help lists three,
    // so with five shown the last two are ignored, while a menu with only two would still fail.
    QCOMPARE(exact ? shown : shown.mid(0, items.size()), items);
    // A separator that opens a menu is drawn, as the menu is laid out.
    if (items.first().isEmpty())
        QVERIFY(!menu->separatorsCollapsible());
}

void TestFrmMain::toolBarOrder()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    QStringList names;
    for (QAction *a : main.ToolBar1->actions()) {
        // Separators are kept as empty names, so the grouping of the buttons is checked together
        // with their order.
        names << (a->isSeparator() ? QString() : a->objectName());
        if (!a->isSeparator())
            QVERIFY2(!main.ToolBar1->widgetForAction(a)->toolTip().isEmpty(), qPrintable(a->objectName()));
    }
    QCOMPARE(names, (QStringList{"FileNew1", "FileOpen1", "FileSave1", "FilePrint", "", "EditCut1", "EditCopy1",
                                 "EditPaste1", "EditDelete1", "EditUndo1", "", "SendWeb", "SendEMail", "SendExport", "",
                                 "Update", "ViewLog", "Options", "", "WindowCascade1", "WindowTileHorizontal1",
                                 "WindowTileVertical1", "", "HelpOnHelp1"}));
    // widgetForAction returns a plain QWidget, so the button's text is read as a property instead
    // of through a cast.
    QCOMPARE(main.ToolBar1->widgetForAction(main.Options)->property("text").toString(), QStringLiteral("设置"));
    QCOMPARE(main.ViewLog->toolTip(), QStringLiteral("查看系统日志"));
}

// 在线更新 needs no document: it stands enabled whatever the documents do.
void TestFrmMain::updateCommandStandsEnabled()
{
    InstallationTree tree(InstallationTree::Empty);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    TFrmMain main(sessionIn(tree));
    auto *action = main.findChild<QAction *>(QStringLiteral("Update"));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    // Switched on and then off, because an action that belonged to one of the document groups
    // would only be noticed on the way off.
    main.EnableDocumentActions(true);
    QVERIFY(action->isEnabled());
    main.EnableDocumentActions(false);
    QVERIFY(action->isEnabled());
}

void TestFrmMain::kindItemsAndDropDowns()
{
    InstallationTree tree(InstallationTree::Empty);
    tree.useConfig(QStringLiteral("two_kinds.ini"));
    TFrmMain main(sessionIn(tree));
    // The menu bar and the drop-downs of the tool buttons have separate menus, and all four must
    // list the same kinds. The data of an item is the index of its kind, 0 for the first and 1 for
    // the second, in the order of the captions.
    for (QMenu *menu : {main.New1, main.PMNew, main.Open1, main.PMOpen}) {
        QCOMPARE(captions(menu), (QStringList{"药品广告", "医疗器械广告"}));
        QCOMPARE(menu->actions().at(0)->data().toInt(), 0);
        QCOMPARE(menu->actions().at(1)->data().toInt(), 1);
        QVERIFY(menu->actions().at(1)->isEnabled());
    }
    QCOMPARE(main.TBNew->menu(), main.PMNew);
    QCOMPARE(main.TBOpen->menu(), main.PMOpen);
    // With InstantPopup a press on any part of the button opens the menu; the button has no action
    // of its own to trigger.
    QCOMPARE(main.TBNew->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(main.TBOpen->popupMode(), QToolButton::InstantPopup);
}

void TestFrmMain::documentActionsStartDisabled()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    // The three groups are joined in a fixed order and compared as one list, so an action that is
    // missing, extra or listed in two groups fails the test.
    const QList<QAction *> groups = main.PrintGroup() + main.SaveGroup() + main.SubmitGroup();
    QCOMPARE(groups, (QList<QAction *>{main.FilePrint, main.WindowCloseAll1, main.FileSave1, main.FileSaveAs1,
                                       main.SendWeb, main.SendEMail, main.SendExport}));
    for (QAction *action : groups)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

    // Once a command is wired, the groups switch it.
    main.WireCommand(main.FileSave1, false);
    main.WireCommand(main.FilePrint, false);
    // Only two commands were wired above, yet the submit actions have to come on as well.
    main.EnableDocumentActions(true);
    QVERIFY(main.FileSave1->isEnabled());
    QVERIFY(main.FilePrint->isEnabled());
    for (QAction *action : main.SubmitGroup())
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    // Switching off saving must leave printing on, which shows that the save group is separate.
    // Exit and the log viewer are in none of the groups and stay enabled throughout.
    main.EnableSaveGroup(false);
    QVERIFY(!main.FileSave1->isEnabled());
    QVERIFY(main.FilePrint->isEnabled());
    QVERIFY(main.FileExit1->isEnabled());
    QVERIFY(main.ViewLog->isEnabled());
}

void TestFrmMain::languageQuestion_data()
{
    QTest::addColumn<bool>("chinese");
    // Answers are used up in the order in which the questions come. Only the first one decides: a
    // No there ends the program after one question, while a No to the second lets it run on.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("simplified chinese: no question") << true << QList<int>{} << 0 << false;
    QTest::newRow("yes then yes") << false << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::Yes)} << 2
                                  << false;
    QTest::newRow("yes then no still runs")
        << false << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::No)} << 2 << false;
    QTest::newRow("no ends the program") << false << QList<int>{int(Dialogs::Answer::No)} << 1 << true;
}

void TestFrmMain::languageQuestion()
{
    QFETCH(bool, chinese);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);

    InstallationTree tree(InstallationTree::Empty);
    // Set before the session and the window are made, so that it holds for the whole start.
    FakePlatform::current->chinese = chinese;
    TFrmMain main(sessionIn(tree));
    DialogScript script;
    // The script may be asked more often than a row has answers. The reply then keeps its default,
    // and the surplus question is caught by the count below.
    script.respondWith([&](const Dialogs::Request &, QDialog *) {
        Dialogs::Reply reply;
        if (!answers.isEmpty())
            reply.answer = Dialogs::Answer(answers.takeFirst());
        return reply;
    });
    main.show();
    // The questions may come only once the event loop runs. The wait accepts more than expected,
    // so that a surplus reaches the exact comparison below. With 0 expected it ends at once, and
    // the pause after it is what gives an unwanted question time to appear.
    QTRY_VERIFY(script.requests().size() >= questions);
    QTest::qWait(20);
    // Put back before the comparisons, since a failing one returns at once and would leave the
    // next test on a foreign system.
    FakePlatform::current->chinese = true;

    QCOMPARE(script.requests().size(), questions);
    const QStringList texts = {QStringLiteral("该版本不支持非简体中文版的操作系统，您是否继续使用？"),
                               QStringLiteral("您在该系统下使用本软件，可能会出现意料不到的问题，建议您仅做试用！")};
    // Compares just the questions that were expected: the row with one question checks the first
    // text only, and the row with none skips the loop.
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(script.requests()[i].kind, Dialogs::Kind::Question);
        QCOMPARE(script.requests()[i].text, texts[i]);
        QCOMPARE(script.requests()[i].title, QStringLiteral("Velmarin"));
        QCOMPARE(script.requests()[i].buttons, Dialogs::Buttons::YesNo);
    }
    QCOMPARE(main.ShuttingDown(), closed);
    QCOMPARE(main.isVisible(), !closed);
    if (closed)
        QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "退出"}));
}

void TestFrmMain::viewChecks_data()
{
    // Both columns hold object names, by which the test finds the action and the widget that it
    // shows or hides.
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("widgetName");
    QTest::newRow("tool bar") << "ViewToolBar" << "ToolBar1";
    QTest::newRow("tab strip") << "ViewNavBar" << "TC";
    QTest::newRow("status bar") << "ViewStatusBar" << "StatusBar1";
    QTest::newRow("folder panel") << "ViewFolder" << "PanelFolder";
}

void TestFrmMain::viewChecks()
{
    QFETCH(QString, actionName);
    QFETCH(QString, widgetName);
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    // Needed before any visibility check, because isVisible is false for every child of a window
    // that is not shown.
    main.show();
    auto *action = main.findChild<QAction *>(actionName);
    auto *widget = main.findChild<QWidget *>(widgetName);
    QVERIFY(action && widget);
    QVERIFY(main.MenuView->actions().contains(action));
    QVERIFY(action->isCheckable() && action->isChecked());
    QVERIFY(widget->isVisible());
    // Triggering a checkable action flips it. Done twice, it has to hide the widget and then bring
    // the window back to where it began.
    action->trigger();
    QVERIFY(!action->isChecked());
    QVERIFY(!widget->isVisible());
    action->trigger();
    QVERIFY(action->isChecked());
    QVERIFY(widget->isVisible());
}

void TestFrmMain::folderPanelButtonFollowsViewItem()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    main.show();
    // The button is the reverse of the menu item: unchecked while the panel is shown, checked once
    // it is hidden. The steps below change the panel from either side and look at the other.
    QVERIFY(!main.TBCloseFolder->isChecked());
    QCOMPARE(main.TBCloseFolder->toolTip(), QStringLiteral("关闭文件夹列表"));

    main.TBCloseFolder->click();
    QVERIFY(!main.PanelFolder->isVisible());
    QVERIFY(!main.ViewFolder->isChecked());

    main.ViewFolder->trigger();
    QVERIFY(main.PanelFolder->isVisible());
    QVERIFY(!main.TBCloseFolder->isChecked());

    main.ViewFolder->trigger();
    QVERIFY(main.TBCloseFolder->isChecked());
    QVERIFY(!main.PanelFolder->isVisible());
}

void TestFrmMain::statusBarMirrorsToolTips()
{
    InstallationTree tree(InstallationTree::Empty);
    TFrmMain main(sessionIn(tree));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QWidget *refresh = main.TBRefresh;
    // The help event is sent directly instead of waiting for the mouse to rest on the button.
    // sendEvent returns after the event is handled, so the message can be read on the next line.
    QHelpEvent buttonTip(QEvent::ToolTip, refresh->rect().center(), refresh->mapToGlobal(refresh->rect().center()));
    QApplication::sendEvent(refresh, &buttonTip);
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("刷新数据文件列表"));

    QWidget *logButton = main.ToolBar1->widgetForAction(main.ViewLog);
    QHelpEvent logTip(QEvent::ToolTip, QPoint(2, 2), logButton->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(logButton, &logTip);
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("查看系统日志"));

    const int tab = main.TC->addTab(QStringLiteral("a.dda"));
    main.TC->setTabToolTip(tab, QStringLiteral("/data/a.dda"));
    // All tabs share one widget, so the position inside it decides whose tip is meant. The centre
    // of the tab's rectangle is sure to hit the tab just added.
    const QPoint inTab = main.TC->tabRect(tab).center();
    QHelpEvent tabTip(QEvent::ToolTip, inTab, main.TC->mapToGlobal(inTab));
    QApplication::sendEvent(main.TC, &tabTip);
    QCOMPARE(main.statusBar()->currentMessage(), QStringLiteral("/data/a.dda"));
}

void TestFrmMain::treeShowsDataFolderUnderItsOwnName()
{
    InstallationTree tree(InstallationTree::Empty);
    const QString folder = tree.folder() + QStringLiteral("/mydata/");
    QDir().mkpath(folder + QStringLiteral("sub"));
    writeFile(folder + QStringLiteral("a.dda"), "x");
    // A neighbour of the data folder that must not be shown: the top level is expected to have a
    // single row.
    QDir().mkpath(tree.folder() + QStringLiteral("/sibling"));
    // Written before the start, so that its path and name take the place of the defaults, which
    // are the data folder below the root and 数据文件.
    writeFile(tree.bin() + QStringLiteral("Kelvo.ini"),
               TextCodec::encode(QStringLiteral("[appcfg]\r\ndatapath=%1\r\ntreerootname=我的申请\r\n").arg(folder)));

    TFrmMain main(sessionIn(tree));
    QCOMPARE(main.DataFolder(), folder);
    TTreeRootProxy *proxy = main.TreeProxy();
    QVERIFY(proxy);
    const QModelIndex root = main.STVData->rootIndex();
    QCOMPARE(proxy->rowCount(root), 1);
    const QModelIndex top = proxy->index(0, 0, root);
    QCOMPARE(top.data().toString(), QStringLiteral("我的申请"));
    // Cleaned on both sides because the configured folder ends in a slash: "/x/mydata/" and
    // "/x/mydata" are the same folder but different strings.
    QCOMPARE(QDir::cleanPath(main.TreeNodePath(top)), QDir::cleanPath(folder));
    // Rows may still be inserted while the event loop runs. A persistent index follows such
    // changes; an ordinary one must not be kept across them.
    const QPersistentModelIndex topNode(top);
    QTRY_COMPARE(proxy->rowCount(topNode), 2);
    QStringList names;
    for (int row = 0; row < 2; ++row)
        names << proxy->index(row, 0, topNode).data().toString();
    names.sort();
    QCOMPARE(names, (QStringList{"a.dda", "sub"}));
    QVERIFY(main.TreeModel()->isReadOnly());

    // Files made later show up only after a refresh.
    writeFile(folder + QStringLiteral("b.dda"), "x");
    // Leaves time for a change notice to arrive. A count that is still 2 afterwards shows that the
    // tree does not follow the disk by itself.
    QTest::qWait(50);
    QCOMPARE(proxy->rowCount(topNode), 2);
    main.ActRefreshTree->trigger();
    QVERIFY(main.TreeProxy() != nullptr);
    QCOMPARE(main.TreeProxy()->rowCount(main.STVData->rootIndex()), 1);
    // The proxy and the index are fetched again, because a refresh may have replaced the proxy and
    // then the indexes taken from the old one are no longer valid. The three rows expected below
    // it are a.dda, b.dda and sub.
    const QPersistentModelIndex newTop(main.TreeProxy()->index(0, 0, main.STVData->rootIndex()));
    QCOMPARE(newTop.data().toString(), QStringLiteral("我的申请"));
    QTRY_COMPARE(main.TreeProxy()->rowCount(newTop), 3);

    // A data folder that went away leaves the tree as it was.
    TTreeRootProxy *before = main.TreeProxy();
    QDir(folder).removeRecursively();
    main.RefreshTree();
    // Compares the pointers: the refresh has to keep the same proxy object, not build a new one.
    QCOMPARE(main.TreeProxy(), before);
}

void TestFrmMain::commandLineFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one existing file") << QStringList{"FILE"} << true;
    // Even the same existing file given twice opens nothing; only a single argument counts as a
    // file to open.
    QTest::newRow("two arguments") << QStringList{"FILE", "FILE"} << false;
    QTest::newRow("missing file") << QStringList{"/no/such/file.dda"} << false;
    QTest::newRow("none") << QStringList{} << false;
}

void TestFrmMain::commandLineFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, opens);
    InstallationTree tree(InstallationTree::Empty);
    const QString file = tree.folder() + QStringLiteral("/a.dda");
    writeFile(file, "x");
    // FILE stands for a path that is known only once the tree exists. The replacement is
    // case-sensitive, so "/no/such/file.dda" in the missing-file row stays as it is.
    arguments.replaceInStrings(QStringLiteral("FILE"), file);

    DialogScript script;
    ObservedMain main(sessionIn(tree, arguments));
    main.show();
    main.activateWindow();
    // Opening hangs on the window being activated, not just shown, so the test has to wait for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::qWait(20);
    QCOMPARE(main.opened, opens ? QStringList{file} : QStringList());

    // Only the first activation opens it.
    QWidget other;
    // Another window takes the activation away, so that going back to the main window is a real
    // second activation.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::qWait(20);
    QCOMPARE(main.opened.size(), opens ? 1 : 0);
    QVERIFY(script.requests().isEmpty());
}

void TestFrmMain::commandLineFileWaitsForLanguageQuestion_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no: ends without opening") << QList<int>{int(Dialogs::Answer::No)} << false;
    QTest::newRow("yes: opened afterwards")
        << QList<int>{int(Dialogs::Answer::Yes), int(Dialogs::Answer::Yes)} << true;
}

void TestFrmMain::commandLineFileWaitsForLanguageQuestion()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, opens);
    InstallationTree tree(InstallationTree::Empty);
    const QString file = tree.folder() + QStringLiteral("/a.dda");
    writeFile(file, "x");
    FakePlatform::current->chinese = false;

    ObservedMain main(sessionIn(tree, {file}));
    DialogScript script;
    QStringList openedDuringQuestion;
    script.respondWith([&](const Dialogs::Request &, QDialog *) {
        // A real question runs the event loop while it waits: activations
        // and timers come in meanwhile.
        if (script.requests().size() == 1) {
            // Only the first question is held open. The wait outlasts the fallback for a missing
            // activation by 200 ms, so both ways of opening the file get their chance while the
            // question is still unanswered.
            main.activateWindow();
            QTest::qWait(TFrmMain::ActivationFallbackMs + 200);
            // A copy taken while the question is still open; by the end of the test the list may
            // rightly hold the file.
            openedDuringQuestion = main.opened;
        }
        Dialogs::Reply reply;
        // Each question needs an answer in the list, which is why the row that goes on has two:
        // Yes is followed by a second question.
        reply.answer = Dialogs::Answer(answers.takeFirst());
        return reply;
    });
    main.show();
    QTRY_VERIFY(!script.requests().isEmpty());
    // The same wait again after the answers, in case the file is opened by the timer and not by an
    // activation.
    QTest::qWait(TFrmMain::ActivationFallbackMs + 200);
    FakePlatform::current->chinese = true;

    QVERIFY(openedDuringQuestion.isEmpty());
    QCOMPARE(main.opened, opens ? QStringList{file} : QStringList());
    QCOMPARE(main.ShuttingDown(), !opens);
}

void TestFrmMain::fileFromOtherStart_data()
{
    QTest::addColumn<bool>("beforeActivation");
    QTest::addColumn<bool>("withCommandLineFile");
    QTest::newRow("running window opens it at once") << false << false;
    // The command-line file first, then what later starts handed over.
    QTest::newRow("before the first activation, after the command-line file") << true << true;
    QTest::newRow("before the first activation, no command-line file") << true << false;
}

void TestFrmMain::fileFromOtherStart()
{
    QFETCH(bool, beforeActivation);
    QFETCH(bool, withCommandLineFile);
    InstallationTree tree(InstallationTree::Empty);
    const QString first = tree.folder() + QStringLiteral("/first.dda");
    // The name has Chinese characters and a space, so a path that is split or wrongly encoded on
    // the way would not compare equal.
    const QString handed = tree.folder() + QStringLiteral("/申请 表.dda");
    writeFile(first, "x");
    writeFile(handed, "x");

    DialogScript script;
    ObservedMain main(sessionIn(tree, withCommandLineFile ? QStringList{first} : QStringList()));
    if (beforeActivation) {
        // The event reaches the window before it is shown. It must be remembered, not acted on, so
        // nothing is open yet.
        QFileOpenEvent early(handed);
        QCoreApplication::sendEvent(&main, &early);
        QVERIFY(main.opened.isEmpty());
    }
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    if (withCommandLineFile)
        QTRY_VERIFY(!main.opened.isEmpty());
    // The first activation has run.
    QTest::qWait(20);
    if (!beforeActivation) {
        // A running window may be minimized when another start hands it a file, and it has to come
        // back up for it.
        main.showMinimized();
        QFileOpenEvent later(handed);
        QCoreApplication::sendEvent(&main, &later);
        QVERIFY(!main.isMinimized());
    }
    QStringList expected{handed};
    if (withCommandLineFile)
        expected.prepend(first);
    QTRY_COMPARE(main.opened, expected);
    QTest::qWait(20);
    // Compared once more after a pause: the wait above stops as soon as the lists match, so a file
    // opened a second time would slip past it.
    QCOMPARE(main.opened, expected);
    QVERIFY(script.requests().isEmpty());
}

void TestFrmMain::shutdownWritesExitAndCanBeRefused()
{
    InstallationTree tree(InstallationTree::Empty);
    ObservedMain main(sessionIn(tree));
    main.show();
    main.allowClose = false;
    // A refused close must leave no trace: the window stays, it is not shutting down, and the log
    // is not even written to disk.
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QVERIFY(!main.ShuttingDown());
    QVERIFY(!QFile::exists(tree.log()));

    main.allowClose = true;
    main.FileExit1->trigger();
    QVERIFY(!main.isVisible());
    QVERIFY(main.ShuttingDown());
    const QStringList lines = logLines(tree);
    // Exactly one exit entry, although closing was tried twice: the refused attempt wrote none.
    QCOMPARE(operations(lines), (QStringList{"启动", "退出"}));
    QVERIFY(lines.last().contains(QStringLiteral("系统")));
}

void TestFrmMain::shutdownCompletesWhenLogCannotBeWritten()
{
    InstallationTree tree(InstallationTree::Empty);
    // A folder where the log file should be: the final write fails.
    QDir().mkpath(tree.log());
    TFrmMain main(sessionIn(tree));
    main.show();
    DialogScript script;
    QVERIFY(main.close());
    QVERIFY(!main.isVisible());
    QVERIFY(main.ShuttingDown());
    const QList<Dialogs::Request> errors = script.ofKind(Dialogs::Kind::Error);
    // One error about the log and, by the total below, no other dialog. The failure is reported
    // once and does not hold up the close.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().title, QStringLiteral("Velmarin"));
    QVERIFY(errors.first().text.contains(tree.log()));
    QCOMPARE(script.requests().size(), 1);
    // Lines that could not be written are still held in memory, none lost and none doubled.
    QCOMPARE(operations(main.SysLog().PendingLines()), (QStringList{"启动", "退出"}));
}

void TestFrmMain::shutdownAnimationCompletes()
{
    InstallationTree tree(InstallationTree::Empty);
    TStartup startup = startupIn(tree);
    startup.animateClose = true;
    TFrmMain main(std::make_unique<TSession>(startup));
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Taken before closing, since the animation changes the geometry.
    const QPoint centre = main.geometry().center();
    QVERIFY(main.close());
    QVERIFY(!main.isVisible());
    // There is no wait after close, so the animation has to be finished when close returns. The
    // window has then shrunk from 400 by 300 to under 20 each way. Two pixels of drift are allowed
    // for its centre, as halving odd sizes rounds.
    QVERIFY(main.width() < 20 && main.height() < 20);
    QVERIFY((main.geometry().center() - centre).manhattanLength() <= 2);
    QCOMPARE(operations(logLines(tree)), (QStringList{"启动", "退出"}));
}

void TestFrmMain::badInputStillStarts_data()
{
    QTest::addColumn<QString>("situation");
    // This situation matches no branch of the test, so the tree stays as it was made and no kinds
    // are expected.
    QTest::newRow("config.ini missing") << "no-config";
    QTest::newRow("config.ini unreadable") << "config-is-folder";
    QTest::newRow("malformed config.ini") << "malformed";
    QTest::newRow("template missing") << "template-missing";
    QTest::newRow("settings files cannot be written") << "read-only-bin";
    QTest::newRow("data folder cannot be made") << "data-is-file";
}

void TestFrmMain::badInputStillStarts()
{
    QFETCH(QString, situation);
    InstallationTree tree(InstallationTree::Empty);
    int kinds = 0;
    if (situation == QLatin1String("config-is-folder")) {
        // A folder by the name of the file: it exists, but cannot be opened for reading as a file.
        QDir().mkpath(tree.config() + QStringLiteral("config.ini"));
    } else if (situation == QLatin1String("malformed")) {
        tree.useConfig(QStringLiteral("malformed.ini"));
        kinds = 2;
    } else if (situation == QLatin1String("template-missing")) {
        tree.useConfig(QStringLiteral("two_kinds.ini"));
        kinds = 2;
    } else if (situation == QLatin1String("read-only-bin")) {
        // Folders where the files should be stand for files nobody may write.
        tree.useConfig(QStringLiteral("two_kinds.ini"));
        QDir().mkpath(tree.bin() + QStringLiteral("Kelvo.ini"));
        QDir().mkpath(tree.bin() + QStringLiteral("KelvoPrt.ini"));
        kinds = 2;
    } else if (situation == QLatin1String("data-is-file")) {
        // A plain file already has the name of the data folder, so the folder cannot be created.
        writeFile(tree.root() + QStringLiteral("data"), "not a folder");
    }

    DialogScript script;
    auto main = std::make_unique<TFrmMain>(sessionIn(tree));
    main->show();
    QCOMPARE(main->Kinds().size(), kinds);
    // The menu follows the kinds that were read: one item for each, and an empty menu when there
    // are none.
    QCOMPARE(main->New1->actions().size(), kinds);
    if (situation == QLatin1String("malformed")) {
        QCOMPARE(main->Kinds().at(0).Extension, QStringLiteral(".dda"));
        QCOMPARE(main->Kinds().at(1).MenuCaption, QStringLiteral("医疗器械广告"));
    }
    if (situation == QLatin1String("data-is-file")) {
        // The window still names the path it was meant to use, but has no tree to show for it, so
        // code that uses the proxy has to expect null.
        QCOMPARE(main->DataFolder(), tree.root() + QStringLiteral("data/"));
        QVERIFY(!main->TreeProxy());
    }
    // In all these situations the start has to be silent; this is checked before closing, which
    // may report errors of its own.
    QVERIFY(script.requests().isEmpty());
    main->close();
    QVERIFY(!main->isVisible());
}


KELVO_REGISTER_TEST(TestFrmMain)
#include "TestFrmMain.moc"
