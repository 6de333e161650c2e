/*
 * Takes documents through their whole life in a real main window: created or opened, edited,
 * saved, printed, closed and remembered as recent files. A test writes its files, calls
 * startMain(), then triggers actions or calls the document manager and compares windows, tabs,
 * captions, command states, log lines and the bytes on disk. DialogScript stands in for the user:
 * answers and paths are queued before the command that asks, and are used up in order. Windows are
 * deleted some time after they close, hence the QPointer and QTRY checks. Kind 0 is the ".dda"
 * form, kind 1 the ".dma" form.
 */
#include "DocsTestSupport.h"
#include "TypedText.h"
#include "IniFile.h"
#include "TDataTree.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TSysLog.h"
#include "TRecentFiles.h"
#include "TSysPath.h"
#include "TTreeRootProxy.h"
#include "TFormData.h"
#include "TextCodec.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTreeView>
#include <QtTest>
#include <unistd.h>

// The document commands on a real main window over a throw-away installation.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newTwice();
    void applicantDetailsFillNewDocuments();
    void closingAnUntouchedNewDocumentAsks();
    void closeWithoutDocumentsStillLogs();
    void openingAnOpenChangedFile();
    void starInAFolderNameIsNoMark();
    void wrongKindIsRefused();
    void exportedFileIsReadOnly();
    void missingPictureIsCleared();
    void saveOfUntitledRunsSaveAs();
    void inputRuleBlocksSave();
    void ruleOfAClosedDocumentDoesNotBlockSave();
    void saveAsOntoAnotherOpenDocumentIsRefused();
    void unstorablePathsAreNotHandedOn_data();
    void unstorablePathsAreNotHandedOn();
    void programShortcutsWinOverTextFields();
    void editCommandsFollowTheFieldIntoTheMenu();
    void mainCaptionNamesOnlyTheActiveDocument();
    void closingAWindowBehindKeepsTheExportedRule();
    void windowArrangements();
    void closeAllWithOneCancel();
    void closeAllNamesEachDocument();
    void recentFilesOnClose();
    void recentMenuOpens();
    void unwritableSettingsStillClose();
    void tabsAndWindowsFollowEachOther();
    void pageKeysAfterTyping();
    void alignmentWithoutDocumentKeepsMode();
    void failedBuildLeavesNoWindow();
    void treeMenu_data();
    void treeMenu();
    void deleteFromTree();
    void printRefusals();
    void printHandsOff();
    void printFromTreeUsesTheDisk();
    void wholeRoad();

private:
    void startMain();
    TFrmChild *active() const { return m_main->Docs().ActiveWindow(); }
    // Searches below the child's own panel, so two documents of one kind, whose fields share their
    // names, are not mixed up. Returns null if the form has no such field.
    QLineEdit *field(TFrmChild *child, const char *name) const
    {
        return child->Panel->findChild<QLineEdit *>(QLatin1String(name));
    }
    // Replaces the content of a field the way a user would, with the focus in it.
    void type(QLineEdit *edit, const QString &text);
    QModelIndex treeIndex(const QString &path) const;

    // Reverse destruction takes the window down before the script and the installation, as
    // cleanup() does.
    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
    QString m_dda;
    // Ends in a separator, so file names are appended directly.
    QString m_dataPath;
};

void TestDocuments::init()
{
    m_install = docsInstallation();
    m_dialogs = std::make_unique<DialogScript>();
    m_dataPath = m_install->data();
}

// Drops the dialogs recorded during the start, so that tests can compare the complete list of
// later ones. Files that the window should find at its start have to be written before this call.
void TestDocuments::startMain()
{
    m_main = MainWindowRun::show(*m_install, QSize(1200, 800), true);
    m_dialogs->clear();
}

void TestDocuments::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_install.reset();
}

// The focus must really arrive before typing, because input rules and edit commands go by the
// focused field. Selecting all makes the new text replace the old: "1000" followed by "100080"
// leaves "100080", not both joined.
void TestDocuments::type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    typeText(edit, text);
}

QModelIndex TestDocuments::treeIndex(const QString &path) const
{
    return MainWindowRun::treeIndex(*m_main, path);
}

void TestDocuments::newTwice()
{
    startMain();
    TFrmChild *first = m_main->Docs().NewDocument(0);
    TFrmChild *second = m_main->Docs().NewDocument(0);
    QVERIFY(first && second);
    QCOMPARE(m_main->Docs().Documents().size(), 2);
    QCOMPARE(first->Caption(), QStringLiteral("药品广告*"));
    QCOMPARE(second->Caption(), QStringLiteral("药品广告*"));
    // The captions are equal, so the running number is what tells two untitled documents of one
    // kind apart.
    QCOMPARE(first->Document()->Number(), 1);
    QCOMPARE(second->Document()->Number(), 2);
    QCOMPARE(m_main->TC->count(), 2);
    QCOMPARE(m_main->TC->tabText(0), QStringLiteral("药品广告*"));
    QCOMPARE(m_main->TC->tabText(1), QStringLiteral("药品广告*"));
    // An untitled document has no path yet, so the tool tip shows the template it was made from.
    QCOMPARE(m_main->TC->tabToolTip(1), m_main->Kinds().at(0).TemplatePath);
    QCOMPARE(m_main->TC->currentIndex(), 1);
    // A new document counts as changed from the start, which gives the star in its caption and
    // enables Save.
    QVERIFY(second->Modified());
    QVERIFY(m_main->FileSave1->isEnabled());
    QVERIFY(m_main->FilePrint->isEnabled());
    // The height is 3 times 903, the distance that Action1 scrolls in pageKeysAfterTyping().
    QCOMPARE(first->Panel->size(), QSize(640, 2709));
    QCOMPARE(m_main->SysLog().PendingLines().filter(QStringLiteral("新建")).size(), 2);
}

void TestDocuments::applicantDetailsFillNewDocuments()
{
    startMain();
    TFrmChild *dda = m_main->Docs().NewDocument(0);
    QCOMPARE(field(dda, "EdtOwner")->text(), QStringLiteral("北京某某制药有限公司"));
    QCOMPARE(dda->Panel->findChild<QCheckBox *>("ChkPromise")->text(), QStringLiteral("本单位承诺"));
    QCOMPARE(field(dda, "EdtName")->text(), QString());
    // Filling fields from the program is not typing, so the page keys stay on. Typing switches
    // them off.
    QVERIFY(dda->PageKeys);
    // A tag the other kind's view lacks is passed over.
    TFrmChild *dma = m_main->Docs().NewDocument(1);
    // The fill goes by tag and not by field name: this form has an EdtOwner too, yet it stays
    // empty.
    QCOMPARE(field(dma, "EdtOwner")->text(), QString());
    QCOMPARE(dma->Caption(), QStringLiteral("医疗器械广告*"));
}

void TestDocuments::closingAnUntouchedNewDocumentAsks()
{
    startMain();
    // A guarded pointer, because the window deletes itself after closing and the test has to see
    // both that it survives Cancel and that it goes after OK.
    QPointer<TFrmChild> child = m_main->Docs().NewDocument(0);
    m_dialogs->answer(Dialogs::Answer::Cancel);
    m_main->WindowClose1->trigger();
    QCOMPARE(m_dialogs->count(QStringLiteral("文件已经被修改，您确定要不保存文件而直接退出吗？")), 1);
    // Its OK loses the changes: Enter and Esc must keep them.
    QVERIFY(m_dialogs->requests().constLast().destructive);
    QVERIFY(child);
    QCOMPARE(m_main->TC->count(), 1);
    m_dialogs->answer(Dialogs::Answer::Ok);
    m_main->WindowClose1->trigger();   // OK this time
    QTRY_VERIFY(child.isNull());
    QCOMPARE(m_main->TC->count(), 0);
    QVERIFY(!m_main->FileSave1->isEnabled());
    QVERIFY(!m_main->WindowCloseAll1->isEnabled());
    // Two entries for two triggers: the command is logged even when the question is then
    // cancelled.
    QCOMPARE(m_main->SysLog().PendingLines().filter(QStringLiteral("关闭当前窗口")).size(), 2);
}

void TestDocuments::closeWithoutDocumentsStillLogs()
{
    startMain();
    // Ctrl+F4 with no document open records its entry; only opening the
    // Window menu without documents switches the command off.
    QVERIFY(m_main->WindowClose1->isEnabled());
    m_main->WindowClose1->trigger();
    QCOMPARE(m_main->SysLog().PendingLines().filter(QStringLiteral("关闭当前窗口")).size(), 1);
    // Emits what opening the menu would, since that is the moment the command's state is worked
    // out anew.
    emit m_main->MenuWindow->aboutToShow();
    QVERIFY(!m_main->WindowClose1->isEnabled());
    m_main->Docs().NewDocument(0);
    QVERIFY(m_main->WindowClose1->isEnabled());
}

void TestDocuments::openingAnOpenChangedFile()
{
    const QString path = writeDataFile(*m_install, "a.dda", QStringLiteral("感冒药"));
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    TFrmChild *child = active();
    QCOMPARE(child->Caption(), path);
    QCOMPARE(field(child, "EdtName")->text(), QStringLiteral("感冒药"));
    QVERIFY(!child->Modified());
    QVERIFY(!m_main->FileSave1->isEnabled());
    QCOMPARE(m_main->TC->tabText(0), QStringLiteral("a.dda"));
    QCOMPARE(m_main->TC->tabToolTip(0), path);
    type(field(child, "EdtName"), QStringLiteral("x"));
    QCOMPARE(child->Caption(), path + "*");
    QCOMPARE(m_main->TC->tabText(0), QStringLiteral("a.dda*"));
    // Puts another window in front, so the refused second opening can be seen to bring the first
    // one back.
    m_main->Docs().NewDocument(1);
    QVERIFY(!m_main->OpenDataFile(path));
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("文件已经打开！")}));
    QCOMPARE(m_main->Docs().Documents().size(), 2);
    QCOMPARE(active(), child);
    // The refused attempt leaves no log entry; just the successful opening is counted.
    QVERIFY(m_main->SysLog().PendingLines().filter(QStringLiteral("打开")).size() == 1);
}

// "*" is a legal character of Linux file names: it must neither hide the
// change mark nor be dropped from the path that Save writes.
void TestDocuments::starInAFolderNameIsNoMark()
{
    installFakePrinter(*m_install);
    // The two paths differ by the star alone. Were it dropped as a change mark, saving A*B/x.dda
    // would write to AB/x.dda, which is why the other file's bytes are compared afterwards.
    const QString starred = writeDataFile(*m_install, "A*B/x.dda", QStringLiteral("原"));
    const QString other = writeDataFile(*m_install, "AB/x.dda", QStringLiteral("别的"));
    const QByteArray otherBefore = readFile(other);
    startMain();
    QVERIFY(m_main->OpenDataFile(starred));
    TFrmChild *child = active();
    QCOMPARE(child->Caption(), starred);
    type(field(child, "EdtName"), QStringLiteral("新"));
    QVERIFY(child->Modified());
    QCOMPARE(child->Caption(), starred + "*");
    QCOMPARE(m_main->TC->tabText(0), QStringLiteral("x.dda*"));
    // The change must be noticed in spite of the star already in the path: printing is refused
    // until the document is saved.
    m_main->FilePrint->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("请先保存数据文件！")}));
    m_dialogs->clear();
    m_main->FileSave1->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    QVERIFY(TextCodec::decode(readFile(starred)).contains(QStringLiteral("新")));
    QCOMPARE(readFile(other), otherBefore);
    QCOMPARE(child->Caption(), starred);
    // Opening it again finds the open window by its real path.
    QVERIFY(!m_main->OpenDataFile(starred));
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("文件已经打开！")}));
}

void TestDocuments::wrongKindIsRefused()
{
    startMain();
    // The second name shows that ".xml" alone is not enough: the extension before it has to be a
    // known kind, as in "b.dda.xml".
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("a.txt.xml"), QStringLiteral("noext")}) {
        writeFile(m_dataPath + name, "x");
        QVERIFY(!m_main->OpenDataFile(m_dataPath + name));
    }
    QCOMPARE(m_dialogs->count(QStringLiteral("文件类型错误！")), 3);
    QVERIFY(m_main->Docs().Documents().isEmpty());
}

void TestDocuments::exportedFileIsReadOnly()
{
    const QString path = writeDataFile(*m_install, "b.dda.xml", QStringLiteral("出口"));
    const QByteArray before = readFile(path);
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    TFrmChild *child = active();
    QCOMPARE(child->Caption(), path);
    // The kind comes from the inner extension: b.dda.xml is read as ".dda", index 0.
    QCOMPARE(child->Document()->Kind(), 0);
    for (QAction *action : {m_main->FileSave1, m_main->FileSaveAs1, m_main->FilePrint, m_main->WindowCloseAll1})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    // The fields themselves can be edited, and the change switches Save on. The refusal therefore
    // happens in the command, which then goes off again and leaves the file as it was.
    type(field(child, "EdtName"), QStringLiteral("改"));
    QVERIFY(m_main->FileSave1->isEnabled());
    QCOMPARE(child->Caption(), path + "*");
    m_main->FileSave1->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("导出文件不让保存！")}));
    QVERIFY(!m_main->FileSave1->isEnabled());
    QCOMPARE(readFile(path), before);
}

void TestDocuments::missingPictureIsCleared()
{
    const QString path = writeDataFile(*m_install, "p.dda", QStringLiteral("图"), m_dataPath + "gone.jpg");
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("图片文件不存在，请重新选择！")}));
    // Clearing the missing picture changes the document, so it is marked as changed right after
    // opening and can be saved without the dead path.
    QVERIFY(active()->Modified());
    QCOMPARE(active()->Caption(), path + "*");
    QVERIFY(m_main->FileSave1->isEnabled());
}

void TestDocuments::saveOfUntitledRunsSaveAs()
{
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    type(field(child, "EdtName"), QStringLiteral("止咳糖浆"));
    // Chosen without an extension; the saved file must be first.dda, with the default suffix of
    // the kind.
    m_dialogs->choosePath(m_dataPath + "first");
    m_main->FileSave1->trigger();
    QCOMPARE(m_dialogs->requests().size(), 1);
    const Dialogs::Request request = m_dialogs->requests().at(0);
    QCOMPARE(request.kind, Dialogs::Kind::SaveFile);
    QCOMPARE(request.fileName, QStringLiteral("未命名"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("dda"));
    QCOMPARE(request.directory, m_main->SysPath().DataPath);
    QCOMPARE(request.filter, m_main->Kinds().at(0).DialogFilter);
    const QString saved = m_dataPath + "first.dda";
    QVERIFY(QFile::exists(saved));
    QVERIFY(TextCodec::decode(readFile(saved)).contains(QStringLiteral("止咳糖浆")));
    QCOMPARE(child->Caption(), saved);
    QCOMPARE(m_main->TC->tabText(0), QStringLiteral("first.dda"));
    QCOMPARE(m_main->TC->tabToolTip(0), saved);
    QVERIFY(!child->Modified());
    QVERIFY(!m_main->FileSave1->isEnabled());
    QCOMPARE(m_main->SysLog().PendingLines().filter(QStringLiteral("保存")).size(), 1);
    // The object is the tab's caption before the save.
    QVERIFY(m_main->SysLog().PendingLines().filter(QStringLiteral("保存")).at(0).contains(QStringLiteral("药品广告*")));
    // Cancelling Save As changes nothing.
    m_dialogs->clear();
    // No path is queued, so the dialog returns as cancelled.
    m_main->FileSaveAs1->trigger();
    QCOMPARE(m_dialogs->requests().at(0).kind, Dialogs::Kind::SaveFile);
    QCOMPARE(child->Caption(), saved);
}

void TestDocuments::inputRuleBlocksSave()
{
    const QString path = writeDataFile(*m_install, "z.dda", QStringLiteral("邮"));
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    TFrmChild *child = active();
    const QByteArray before = readFile(path);
    QLineEdit *zip = field(child, "EdtZip");
    // Four digits where six are needed. Saving must report this before writing, so the file keeps
    // its old bytes, and the focus returns to the field at fault.
    type(zip, QStringLiteral("1000"));
    m_main->FileSave1->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("邮编的位数不对，请重新输入！\n邮编为6位数字，例如 100032。")}));
    QCOMPARE(readFile(path), before);
    // The failed verdict stays with the form data until the field is corrected.
    QVERIFY(!child->Document()->FormData().validate());
    QTRY_VERIFY(zip->hasFocus());
    // Corrected but not left: Save leaves it and saves.
    m_dialogs->clear();
    type(zip, QStringLiteral("100080"));
    m_main->FileSave1->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    QVERIFY(TextCodec::decode(readFile(path)).contains(QStringLiteral("100080")));
    QCOMPARE(child->Caption(), path);
}

// A document closed while its field still broke its rule leaves that verdict
// behind; the next document saves all the same.
void TestDocuments::ruleOfAClosedDocumentDoesNotBlockSave()
{
    const QString path = writeDataFile(*m_install, "z.dda", QStringLiteral("邮"));
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    type(field(active(), "EdtZip"), QStringLiteral("1000"));
    m_main->FileSave1->trigger();
    // Makes sure the failed verdict really exists before the document is closed; without it the
    // rest would prove nothing.
    QVERIFY(!active()->Document()->FormData().validate());
    m_dialogs->answer(Dialogs::Answer::Ok);
    m_main->WindowClose1->trigger();   // OK: the changes go
    QTRY_VERIFY(m_main->Docs().Documents().isEmpty());

    TFrmChild *child = m_main->Docs().NewDocument(0);
    type(field(child, "EdtName"), QStringLiteral("新药"));
    m_dialogs->clear();
    m_dialogs->choosePath(m_dataPath + "after");
    m_main->FileSave1->trigger();
    // A single request, the save dialog: a leftover verdict would have shown its message first or
    // instead.
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).kind, Dialogs::Kind::SaveFile);
    QVERIFY(QFile::exists(m_dataPath + "after.dda"));
    QCOMPARE(child->Caption(), m_dataPath + "after.dda");
}

// Two windows on one path would overwrite each other's work, so the chosen path is compared with
// the open documents before anything is written. The open file's bytes, the untitled caption and
// the number of documents must all stay.
void TestDocuments::saveAsOntoAnotherOpenDocumentIsRefused()
{
    const QString a = writeDataFile(*m_install, "a.dda", QStringLiteral("甲"));
    const QByteArray before = readFile(a);
    startMain();
    QVERIFY(m_main->OpenDataFile(a));
    TFrmChild *untitled = m_main->Docs().NewDocument(0);
    type(field(untitled, "EdtName"), QStringLiteral("乙"));
    m_dialogs->choosePath(a);
    m_main->FileSaveAs1->trigger();
    // The save dialog belongs to the same run, so the refusal is looked for as the last text.
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("文件已经打开！"));
    QCOMPARE(readFile(a), before);
    QCOMPARE(untitled->Caption(), QStringLiteral("药品广告*"));
    QCOMPARE(m_main->Docs().Documents().size(), 2);
}

void TestDocuments::unstorablePathsAreNotHandedOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("latin letter") << QStringLiteral("niño.dda");
    QTest::newRow("rare ideograph") << QStringLiteral("\u4DAE.dda");
    // This character lies outside the 16-bit range and takes two units in a QString, so a test of
    // single units would not see it as one character.
    QTest::newRow("emoji") << QStringLiteral("\U0001F600.dda");
}

// The path goes on through code page 936 INI files (KelvoPrt.ini, the recent
// files): one that it cannot hold would come back as "?" and name no file.
void TestDocuments::unstorablePathsAreNotHandedOn()
{
    QFETCH(QString, name);
    installFakePrinter(*m_install);
    const QString odd = writeDataFile(*m_install, name, QStringLiteral("奇"));
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    type(field(child, "EdtName"), QStringLiteral("新"));
    // The target lies in sub because a file of the same name already stands in the data folder,
    // which would make the check that nothing was written pointless.
    m_dialogs->choosePath(m_dataPath + "sub/" + name);
    m_dialogs->answer(Dialogs::Answer::Ok);
    // The script is used up in order: the odd path, OK on the refusal, then a path that can be
    // stored. This matches the three requests counted below.
    m_dialogs->choosePath(m_dataPath + "plain.dda");
    m_main->FileSaveAs1->trigger();
    QCOMPARE(m_dialogs->count(TDocManager::UnstorablePathMessage), 1);
    QCOMPARE(m_dialogs->requests().size(), 3);   // asked, refused, asked again
    QVERIFY(!QFile::exists(m_dataPath + "sub/" + name));
    QVERIFY(QFile::exists(m_dataPath + "plain.dda"));
    QCOMPARE(child->Caption(), m_dataPath + "plain.dda");

    // A file of such a name opened from disk is not printed under another name.
    QVERIFY(m_main->OpenDataFile(odd));
    // Taken before the print command, so that equal bytes afterwards prove the hand-off file was
    // not touched, whatever it held.
    const QByteArray handOff = readFile(m_install->bin() + "KelvoPrt.ini");
    m_dialogs->clear();
    m_main->FilePrint->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList{TDocManager::UnstorablePathMessage});
    QCOMPARE(readFile(m_install->bin() + "KelvoPrt.ini"), handOff);
    QVERIFY(!QFile::exists(m_install->bin() + "launch.txt"));
    // Nor does it become a recent entry that opens nothing.
    active()->close();
    // The document saved as plain.dda stays open; just the oddly named one goes.
    QTRY_COMPARE(m_main->Docs().Documents().size(), 1);
    // A question mark is what a character lost in the code page turns into, so its absence shows
    // that no damaged path was stored.
    QVERIFY(!readFile(m_install->bin() + "Kelvo.ini").contains('?'));
}

// Save As is Ctrl+A although a text field would take the key as "select all".
void TestDocuments::programShortcutsWinOverTextFields()
{
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    QLineEdit *name = field(child, "EdtName");
    type(name, QStringLiteral("止咳"));
    m_dialogs->clear();
    // Sent to the field and not to the window, because a line edit claims Ctrl+A for itself before
    // shortcuts are tried. The save dialog shows that the program's command won.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).kind, Dialogs::Kind::SaveFile);
    // The field keeps its own editing keys.
    name->setSelection(0, 1);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("止"));
    QCOMPARE(m_dialogs->requests().size(), 1);
}

void TestDocuments::editCommandsFollowTheFieldIntoTheMenu()
{
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    QLineEdit *name = field(child, "EdtName");
    // Typing gives the field something to undo, and the selection gives Cut and Copy something to
    // act on. Both are needed for the states checked next.
    type(name, QStringLiteral("复制我"));
    name->selectAll();
    QVERIFY(m_main->EditCopy1->isEnabled());
    QVERIFY(m_main->EditUndo1->isEnabled());
    // Alt+E gives the menu bar the focus before the Edit menu opens.
    m_main->menuBar()->setFocus(Qt::MenuBarFocusReason);
    QTRY_VERIFY(m_main->menuBar()->hasFocus());
    QTRY_VERIFY(m_main->EditCopy1->isEnabled());
    QVERIFY(m_main->EditCut1->isEnabled());
    QVERIFY(m_main->EditUndo1->isEnabled());
    // The menu bar has the focus here, so the command has to remember the field that had it
    // before. The emptied field shows that it was the target.
    m_main->EditCut1->trigger();
    QCOMPARE(name->text(), QString());
    // Elsewhere than a text field the commands go off.
    child->ScrollBox1->setFocus();
    QTRY_VERIFY(!m_main->EditUndo1->isEnabled());
    QVERIFY(!m_main->EditCopy1->isEnabled());
}

void TestDocuments::mainCaptionNamesOnlyTheActiveDocument()
{
    const QString a = writeDataFile(*m_install, "a.dda", QStringLiteral("甲"));
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    // The title follows the activation of windows, which may come through the event loop, hence
    // the polling here and below.
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Velmarin - [药品广告*]"));
    type(field(child, "EdtName"), QStringLiteral("止咳"));
    m_dialogs->choosePath(m_dataPath + "road.dda");
    m_main->FileSave1->trigger();
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Velmarin - [%1]").arg(m_dataPath + "road.dda"));
    m_main->WindowClose1->trigger();
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Velmarin"));
    QVERIFY(m_main->OpenDataFile(a));
    m_main->Docs().NewDocument(1);
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Velmarin - [医疗器械广告*]"));
    // Tab 0 belongs to the file opened first, so choosing it has to bring that path into the
    // title.
    m_main->TC->setCurrentIndex(0);
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Velmarin - [%1]").arg(a));
    m_dialogs->answer(Dialogs::Answer::Ok);
    m_main->WindowCloseAll1->trigger();
    QTRY_VERIFY(m_main->Docs().Documents().isEmpty());
    QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Velmarin"));
}

// Close all closes the last window first, which may lie behind the active one.
void TestDocuments::closingAWindowBehindKeepsTheExportedRule()
{
    const QString exported = writeDataFile(*m_install, "e.dda.xml", QStringLiteral("出"));
    startMain();
    QPointer<TFrmChild> behind = m_main->Docs().NewDocument(1);
    QVERIFY(m_main->OpenDataFile(exported));
    TFrmChild *front = active();
    // Activates both in turn so that the exported document is the active one again, with an
    // ordinary one behind it that would allow printing.
    m_main->MdiArea->setActiveSubWindow(behind);
    m_main->MdiArea->setActiveSubWindow(front);
    QVERIFY(!m_main->FilePrint->isEnabled());
    m_dialogs->answer(Dialogs::Answer::Ok);
    // Closing the ordinary document must not work out the command states from itself: they belong
    // to the exported one still in front, for which Print and Save As are off.
    behind->close();   // asked, OK
    QTRY_VERIFY(behind.isNull());
    QCOMPARE(active(), front);
    QTRY_VERIFY(!m_main->FilePrint->isEnabled());
    QVERIFY(!m_main->FileSaveAs1->isEnabled());
}

void TestDocuments::windowArrangements()
{
    startMain();
    TFrmChild *first = m_main->Docs().NewDocument(0);
    TFrmChild *second = m_main->Docs().NewDocument(1);
    // The viewport and not the whole area, since windows are laid out inside its frame.
    const QSize area = m_main->MdiArea->viewport()->size();
    m_main->WindowTileHorizontal1->trigger();
    // Integer division leaves an odd pixel over, and the second window takes it: with a height of
    // 701 the first gets 350 rows, and the second runs from 350 to 700.
    QCOMPARE(first->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    QCOMPARE(second->geometry().top(), area.height() / 2);
    QCOMPARE(second->geometry().bottom(), area.height() - 1);
    m_main->WindowTileVertical1->trigger();
    QCOMPARE(first->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    QCOMPARE(second->geometry().left(), area.width() / 2);
    // Cascaded windows keep a size to work in, each a step further on.
    m_main->WindowCascade1->trigger();
    for (TFrmChild *child : {first, second}) {
        QVERIFY(!child->isMaximized());
        // Three quarters of the area both ways: an area of 1000 by 600 gives windows of 750 by
        // 450.
        QCOMPARE(child->size(), area * 3 / 4);
    }
    QVERIFY(second->pos().x() > first->pos().x() && second->pos().y() > first->pos().y());
}

void TestDocuments::closeAllWithOneCancel()
{
    startMain();
    QPointer<TFrmChild> first = m_main->Docs().NewDocument(0);
    QPointer<TFrmChild> second = m_main->Docs().NewDocument(1);
    // Last to first: the second is asked first and refuses.
    m_dialogs->answer(Dialogs::Answer::Cancel);
    m_dialogs->answer(Dialogs::Answer::Ok);
    m_main->WindowCloseAll1->trigger();
    // Both were asked, so one Cancel keeps its own document and does not end the round.
    QCOMPARE(m_dialogs->count(QStringLiteral("文件已经被修改，您确定要不保存文件而直接退出吗？")), 2);
    QTRY_VERIFY(first.isNull());
    QVERIFY(second);
    QCOMPARE(m_main->TC->count(), 1);
    // The tab carries the document's number, which ties it to its window even where captions are
    // equal.
    QCOMPARE(m_main->TC->tabData(0).toInt(), second->Document()->Number());
    QVERIFY(m_main->FileSave1->isEnabled());
    QCOMPARE(m_main->SysLog().PendingLines().filter(QStringLiteral("关闭所有窗口")).size(), 1);
}

// Each question names the document it is about, although the frame's caption
// already shows the next maximised window while the one before closes.
void TestDocuments::closeAllNamesEachDocument()
{
    const QString drug = writeDataFile(*m_install, "sample-drug.dda", QStringLiteral("甲"));
    startMain();
    QVERIFY(m_main->OpenDataFile(drug));
    // An untouched opened file would close without a question. The edit makes all three documents
    // ask.
    type(field(active(), "EdtName"), QStringLiteral("乙"));
    m_main->Docs().NewDocument(1);
    m_main->Docs().NewDocument(0);
    // The case depends on maximised windows, because those put their caption into the frame's
    // title.
    QVERIFY(active()->isMaximized());
    QStringList expected;
    for (TFrmChild *child : m_main->Docs().Windows()) {
        // Collected before closing, while the windows still exist. Prepending reverses the order:
        // documents 1, 2, 3 are expected to be asked about as 3, 2, 1.
        expected.prepend(QStringLiteral("Velmarin - [%1]").arg(child->Document()->Caption()));
    }
    QCOMPARE(expected.size(), 3);
    m_dialogs->answerAll(Dialogs::Answer::Ok);
    m_main->WindowCloseAll1->trigger();
    QTRY_VERIFY(m_main->Docs().Documents().isEmpty());
    QStringList titles;
    for (const auto &request : m_dialogs->requests())
        titles.append(request.title);
    QCOMPARE(titles, expected);
}

void TestDocuments::recentFilesOnClose()
{
    const QString a = writeDataFile(*m_install, "a.dda", QStringLiteral("甲"));
    const QString b = writeDataFile(*m_install, "b.dda", QStringLiteral("乙"));
    startMain();
    QVERIFY(m_main->OpenDataFile(a));
    // Unchanged and stored on disk, so this is the one close that leaves a recent entry.
    active()->close();
    QVERIFY(m_main->OpenDataFile(b));
    type(field(active(), "EdtName"), QStringLiteral("丙"));
    m_dialogs->answerAll(Dialogs::Answer::Ok);
    active()->close();   // changed: asked, OK, not remembered
    // Never saved, so there is no path to remember. It asks as well, which is why all questions
    // are answered at once.
    m_main->Docs().NewDocument(0)->close();
    QTRY_VERIFY(m_main->Docs().Documents().isEmpty());
    IniFile ini(m_install->bin() + "Kelvo.ini");
    QCOMPARE(ini.readSection("recentfile"), QStringList({"recent0"}));
    QCOMPARE(ini.readString("recentfile", "recent0"), a);
}

// The close box of a document runs outside any command; a settings file that
// cannot take the recent entry is reported and the window closes all the same.
void TestDocuments::unwritableSettingsStillClose()
{
    const QString a = writeDataFile(*m_install, "a.dda", QStringLiteral("甲"));
    startMain();
    QVERIFY(m_main->OpenDataFile(a));
    QPointer<TFrmChild> child = active();
    const QString ini = m_install->bin() + "Kelvo.ini";
    // A folder that is not empty takes the place of the settings file. It can be neither opened
    // for writing nor replaced by a file, even by root, for whom withdrawn permissions would be no
    // obstacle.
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini + "/blocked"));
    QVERIFY(child->close());
    QTRY_VERIFY(child.isNull());
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).kind, Dialogs::Kind::Error);
    QCOMPARE(m_main->TC->count(), 0);
    QVERIFY(!m_main->FilePrint->isEnabled());
    // Removed again so that the window doesn't meet the blocked settings when cleanup() closes it.
    QDir(ini).removeRecursively();
}

void TestDocuments::recentMenuOpens()
{
    const QString a = writeDataFile(*m_install, "a.dda", QStringLiteral("甲"));
    IniFile ini(m_install->bin() + "Kelvo.ini");
    // Starts from an empty settings file, so the menu holds just the two entries written here.
    writeFile(ini.path(), QByteArray());
    ini.writeString("recentfile", "recent0", m_dataPath + "missing.dda");
    ini.writeString("recentfile", "recent1", a);
    startMain();
    // The recent list is filled when the File menu is about to open, so the signal has to come
    // before the items are read.
    emit m_main->MenuFile->aboutToShow();
    const QList<QAction *> items = m_main->MenuRecent->actions();
    QCOMPARE(items.size(), 2);
    // Items count from 1 while the entries count from 0: recent1 becomes item 2, with the digit as
    // its access key. The shortened path is just for display, and the full one is in the status
    // tip.
    QCOMPARE(items.at(1)->text(), QStringLiteral("&2   ") + TRecentFiles::ShortenPath(a));
    QCOMPARE(items.at(1)->statusTip(), a);
    items.at(0)->trigger();   // gone: nothing happens
    QVERIFY(m_main->Docs().Documents().isEmpty());
    QVERIFY(m_dialogs->requests().isEmpty());
    items.at(1)->trigger();
    QCOMPARE(m_main->Docs().Documents().size(), 1);
    QCOMPARE(active()->Caption(), a);
    QVERIFY(m_main->FileSaveAs1->isEnabled());
}

void TestDocuments::tabsAndWindowsFollowEachOther()
{
    const QString a = writeDataFile(*m_install, "a.dda.xml", QStringLiteral("甲"));
    startMain();
    // An ordinary and an exported document: Print is on for one and off for the other, so its
    // state tells which document the commands follow, in both directions.
    TFrmChild *first = m_main->Docs().NewDocument(0);
    QVERIFY(m_main->OpenDataFile(a));
    TFrmChild *second = active();
    QVERIFY(!m_main->FilePrint->isEnabled());
    m_main->TC->setCurrentIndex(0);
    QCOMPARE(active(), first);
    QVERIFY(m_main->FilePrint->isEnabled());
    m_main->MdiArea->setActiveSubWindow(second);
    QCOMPARE(m_main->TC->currentIndex(), 1);
    QVERIFY(!m_main->FilePrint->isEnabled());
}

void TestDocuments::pageKeysAfterTyping()
{
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    QLineEdit *name = field(child, "EdtName");
    type(name, QStringLiteral("a"));
    QVERIFY(!child->PageKeys);
    // Page Down pressed in a field being edited must leave the view where it is, while the scroll
    // action still moves it by one step of 903.
    const int before = child->VerticalPosition();
    QTest::keyClick(name, Qt::Key_PageDown);
    QCOMPARE(child->VerticalPosition(), before);
    m_main->Action1->trigger();
    QCOMPARE(child->VerticalPosition(), before + 903);
    m_main->Action3->trigger();
    QCOMPARE(child->VerticalPosition(), 0);
}

void TestDocuments::alignmentWithoutDocumentKeepsMode()
{
    startMain();
    // The mode is kept by the document manager and not by a window, so it can be chosen before a
    // document exists and applies to the next one.
    m_main->AlignRight->trigger();
    QCOMPARE(m_main->Docs().PageAlignment(), TPageAlignment::Right);
    TFrmChild *child = m_main->Docs().NewDocument(0);
    // The panel is 640 wide and sits against the right edge: a viewport of 1000 puts it at x 360.
    QCOMPARE(child->Panel->x(), child->ScrollBox1->viewport()->width() - 640);
    // With a document open the change moves its panel at once.
    m_main->AlignLeft->trigger();
    QCOMPARE(child->Panel->x(), 0);
}

void TestDocuments::failedBuildLeavesNoWindow()
{
    // The kind stays in the list, but its form description is gone, so the failure comes after the
    // building of the window has begun.
    QFile::remove(m_install->config() + "dma/view.xml");
    startMain();
    m_main->Docs().NewDocument(0);
    QAction *newDma = m_main->New1->actions().at(1);
    newDma->trigger();
    QCOMPARE(m_dialogs->requests().size(), 1);
    QCOMPARE(m_dialogs->requests().at(0).kind, Dialogs::Kind::Error);
    // The half-built window may go a little later than the error message, so its removal is
    // polled.
    QTRY_COMPARE(m_main->MdiArea->subWindowList().size(), 1);
    QCOMPARE(m_main->TC->count(), 1);
    // The failed document uses up no number, so the next one would be 2.
    QCOMPARE(m_main->Docs().DocumentCounter(), 1);
    // The document that was there before stays the one the commands act on.
    QVERIFY(active());
    QCOMPARE(active()->Document()->Number(), 1);
    QCOMPARE(m_main->TC->currentIndex(), 0);
    QVERIFY(m_main->FilePrint->isEnabled());
}

void TestDocuments::treeMenu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("visible");
    // The order of the flags has to match the list of items in treeMenu(). Rows without a menu
    // leave it empty.
    QTest::addColumn<QList<bool>>("enabled");   // open, delete, web, mail, export, print
    QTest::newRow("folder") << "sub" << false << QList<bool>();
    QTest::newRow("text file") << "note.txt" << false << QList<bool>();
    QTest::newRow("data file") << "a.dda" << true << QList<bool>({true, true, true, true, true, true});
    // An exported file can be opened and deleted, but not handed on again.
    QTest::newRow("exported") << "a.dda.xml" << true << QList<bool>({true, true, false, false, false, false});
    // The extension is matched without regard to case.
    QTest::newRow("upper case") << "B.DMA" << true << QList<bool>({true, true, true, true, true, true});
}

void TestDocuments::treeMenu()
{
    QFETCH(QString, name);
    QFETCH(bool, visible);
    QFETCH(QList<bool>, enabled);
    QDir().mkpath(m_dataPath + "sub");
    for (const char *file : {"note.txt", "a.dda", "B.DMA"})
        writeFile(m_dataPath + file, "x");
    // Holds real form data, unlike the others, because it is opened at the end of its row.
    writeDataFile(*m_install, "a.dda.xml", QStringLiteral("导出"));
    startMain();
    TDataTree &tree = m_main->DataTree();
    const QModelIndex index = treeIndex(m_dataPath + name);
    QVERIFY(index.isValid());
    QCOMPARE(tree.PrepareTreeMenu(index), visible);
    // The path is taken over even where no menu is shown.
    QCOMPARE(tree.SelectedPath(), m_dataPath + name);
    const QList<QAction *> items = {tree.ItemOpen, tree.ItemDelete, tree.ItemWeb,
                                    tree.ItemMail, tree.ItemExport, tree.ItemPrint};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i)->isVisible(), visible);
        // The guard also keeps the empty list of the rows without a menu from being indexed.
        if (visible)
            QVERIFY2(items.at(i)->isEnabled() == enabled.at(i), qPrintable(items.at(i)->text()));
    }
    if (name == "a.dda.xml") {
        tree.ItemOpen->trigger();
        QVERIFY(active());
        QCOMPARE(active()->Caption(), m_dataPath + name);
        QVERIFY(!m_main->FileSave1->isEnabled());
        }
}

void TestDocuments::deleteFromTree()
{
    const QString open = writeDataFile(*m_install, "open.dda", QStringLiteral("开"));
    const QString victim = writeDataFile(*m_install, "victim.dda", QStringLiteral("删"));
    startMain();
    TDataTree &tree = m_main->DataTree();
    QVERIFY(m_main->OpenDataFile(open));
    type(field(active(), "EdtName"), QStringLiteral("改"));
    // PrepareTreeMenu() is called anew before each deletion, because the item acts on the path
    // selected last.
    QVERIFY(tree.PrepareTreeMenu(treeIndex(open)));
    tree.ItemDelete->trigger();
    // The refusal is the only text, so an open file is turned away before the user is asked to
    // confirm.
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("该文件已经打开，请先关闭该文件在删除它！")}));
    QVERIFY(QFile::exists(open));

    m_dialogs->clear();
    QVERIFY(tree.PrepareTreeMenu(treeIndex(victim)));
    m_dialogs->answer(Dialogs::Answer::Cancel);
    tree.ItemDelete->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("您确定要删除该文件吗？")}));
    QCOMPARE(m_dialogs->requests().at(0).buttons, Dialogs::Buttons::OkCancel);
    QVERIFY(m_dialogs->requests().at(0).destructive);
    QVERIFY(QFile::exists(victim));

    m_dialogs->clear();
    QVERIFY(tree.PrepareTreeMenu(treeIndex(victim)));
    m_dialogs->answer(Dialogs::Answer::Ok);
    tree.ItemDelete->trigger();
    QVERIFY(!QFile::exists(victim));
    // One line names the file, although the command ran twice: the cancelled attempt is not logged
    // as a deletion.
    QCOMPARE(m_main->SysLog().PendingLines().filter(victim).size(), 1);
    QVERIFY(m_dialogs->texts().size() == 1);

    // Already gone: the tree still shows it until refreshed.
    const QString gone = writeDataFile(*m_install, "gone.dda", QStringLiteral("无"));
    // The file was written after the start, so the tree has to list it before its index can be
    // looked up.
    m_main->RefreshTree();
    QVERIFY(tree.PrepareTreeMenu(treeIndex(gone)));
    QFile::remove(gone);
    m_dialogs->clear();
    m_dialogs->answer(Dialogs::Answer::Ok);
    tree.ItemDelete->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("您确定要删除该文件吗？"),
                                              QStringLiteral("该文件无法删除，或者不存在！")}));

    // Root is not held back by permission bits, so the locked case would delete the file there and
    // is left out.
    if (geteuid() != 0) {
        QDir().mkpath(m_dataPath + "locked");
        const QString locked = m_dataPath + "locked/l.dda";
        writeFile(locked, "x");
        // Deleting needs write permission on the folder and not on the file, so taking it from the
        // folder is what makes the removal fail.
        QFile::setPermissions(m_dataPath + "locked", QFile::ReadOwner | QFile::ExeOwner);
        m_main->RefreshTree();
        QVERIFY(tree.PrepareTreeMenu(treeIndex(locked)));
        m_dialogs->clear();
        m_dialogs->answer(Dialogs::Answer::Ok);
        tree.ItemDelete->trigger();
        QCOMPARE(m_dialogs->texts().last(), QStringLiteral("该文件无法删除，或者不存在！"));
        QVERIFY(QFile::exists(locked));
        // Given back so that the temporary installation can be removed.
        QFile::setPermissions(m_dataPath + "locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void TestDocuments::printRefusals()
{
    installFakePrinter(*m_install);
    startMain();
    // A new document has no file the print program could read, so Print refuses although the
    // command is enabled.
    m_main->Docs().NewDocument(0);
    const QByteArray handOff = readFile(m_install->bin() + "KelvoPrt.ini");
    m_main->FilePrint->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("请先保存数据文件！")}));
    // Neither the hand-off file nor a request may be left behind by the refusal, and the program
    // must not have been started.
    QCOMPARE(readFile(m_install->bin() + "KelvoPrt.ini"), handOff);
    QCOMPARE(m_main->Docs().PrintHandOff().RequestPath(), QString());
    QVERIFY(!QFile::exists(m_install->bin() + "launch.txt"));
}

void TestDocuments::printHandsOff()
{
    const QString path = writeDataFile(*m_install, "print.dda", QStringLiteral("印"));
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    m_main->FilePrint->trigger();
    // No print program is installed yet, so starting it fails. Installing one afterwards shows
    // that the same window recovers without a restart.
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("打印失败，请检查打印机是否准备就绪！")}));
    m_dialogs->clear();
    installFakePrinter(*m_install);
    m_main->FilePrint->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    // The program is a separate process, so its file appears some time after the command has
    // returned.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_install->bin() + "launch.txt"), 10000);
    const QStringList lines = QString::fromUtf8(readFile(m_install->bin() + "launch.txt")).split('\n');
    // Both sides are resolved to their canonical form, because the temporary folder may be reached
    // through a symbolic link.
    QCOMPARE(QDir(lines.value(0)).canonicalPath(), QDir(m_install->bin()).canonicalPath());
    QCOMPARE(lines.value(1), QStringLiteral("0"));
    // The document's path travels in the ini file and not on the command line, where the argument
    // is just "0".
    QCOMPARE(IniFile(m_install->bin() + "KelvoPrt.ini").readString("prtfile", "path"), path);
}

void TestDocuments::printFromTreeUsesTheDisk()
{
    const QString path = writeDataFile(*m_install, "disk.dda", QStringLiteral("盘"));
    installFakePrinter(*m_install);
    startMain();
    QVERIFY(m_main->OpenDataFile(path));
    // The open document now differs from its file. Printing from the tree must hand on the stored
    // file without asking for it to be saved.
    type(field(active(), "EdtName"), QStringLiteral("未存"));
    TDataTree &tree = m_main->DataTree();
    QVERIFY(tree.PrepareTreeMenu(treeIndex(path)));
    tree.ItemPrint->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_install->bin() + "launch.txt"), 10000);
    QCOMPARE(IniFile(m_install->bin() + "KelvoPrt.ini").readString("prtfile", "path"), path);
    // The menu's print still acts on the active, unsaved document.
    m_main->FilePrint->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({QStringLiteral("请先保存数据文件！")}));
}

void TestDocuments::wholeRoad()
{
    startMain();
    TFrmChild *child = m_main->Docs().NewDocument(0);
    type(field(child, "EdtName"), QStringLiteral("板蓝根"));
    type(field(child, "EdtZip"), QStringLiteral("100080"));
    // Differs from the applicant's name filled in on creation, so that reopening can tell the
    // stored value from a new fill.
    type(field(child, "EdtOwner"), QStringLiteral("自填单位"));
    m_dialogs->choosePath(m_dataPath + "road.dda");
    m_main->FileSave1->trigger();
    const QString road = m_dataPath + "road.dda";
    QCOMPARE(child->Caption(), road);
    m_main->WindowClose1->trigger();
    QTRY_VERIFY(m_main->Docs().Documents().isEmpty());
    // Saved and not touched since, so closing raises no question.
    QVERIFY(m_dialogs->texts().filter(QStringLiteral("文件已经被修改")).isEmpty());

    emit m_main->MenuFile->aboutToShow();
    QCOMPARE(m_main->MenuRecent->actions().size(), 1);
    m_main->MenuRecent->actions().at(0)->trigger();
    // The earlier window is gone and the pointer to it with it, so the reopened document has to be
    // fetched afresh.
    child = active();
    QVERIFY(child);
    QCOMPARE(field(child, "EdtName")->text(), QStringLiteral("板蓝根"));
    QCOMPARE(field(child, "EdtZip")->text(), QStringLiteral("100080"));
    QCOMPARE(field(child, "EdtOwner")->text(), QStringLiteral("自填单位"));   // the file's value wins over the fill

    m_dialogs->choosePath(m_dataPath + "copy.dda");
    m_main->FileSaveAs1->trigger();
    // After Save As the window stands for the copy, so closing it later remembers copy.dda.
    QCOMPARE(child->Caption(), m_dataPath + "copy.dda");
    QVERIFY(TextCodec::decode(readFile(m_dataPath + "copy.dda")).contains(QStringLiteral("板蓝根")));
    m_main->Docs().NewDocument(1);
    // One answer is enough: the copy is saved, and just the new document has to be asked about.
    m_dialogs->answer(Dialogs::Answer::Ok);
    m_main->WindowCloseAll1->trigger();
    QTRY_VERIFY(m_main->Docs().Documents().isEmpty());
    QVERIFY(!m_main->FileSave1->isEnabled());
    IniFile ini(m_install->bin() + "Kelvo.ini");
    // In the order in which they were closed, with the file closed later at the end. The new
    // document never had a path and adds nothing.
    QCOMPARE(TRecentFiles(ini).Entries(), QStringList({road, m_dataPath + "copy.dda"}));
    QStringList ops;
    for (const QString &line : m_main->SysLog().PendingLines())
        ops << line.mid(0).simplified();
    QCOMPARE(ops.filter(QStringLiteral("新建")).size(), 3);
    QCOMPARE(ops.filter(QStringLiteral("保存")).size(), 2);
    QCOMPARE(ops.filter(QStringLiteral("打开")).size(), 1);
}

KELVO_REGISTER_TEST(TestDocuments)

#include "TestDocuments.moc"
