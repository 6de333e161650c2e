#include "DocsTestSupport.h"
#include "TDataTree.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TFileTreeModel.h"
#include "TFrmExport.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TSubmitCommands.h"
#include "TSysLog.h"
#include "TTreeRootProxy.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The three submission commands on a real main window: which data file they
// take, and what they leave behind.
class TestSubmitCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandsOnTheActiveDocument_data();
    void commandsOnTheActiveDocument();
    void commandsFromTheirShortcuts_data();
    void commandsFromTheirShortcuts();
    void unsavedDocumentIsRefused();
    void exportFromTheMenu();
    void treeItemTakesTheFileAsSaved();
    void treeItemOfNoKindDoesNothing();

private:
    void startMain();
    QModelIndex treeIndex(const QString &path) const;
    QStringList logLines(const QString &operation) const;

    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
    QString m_dataFile;
    QByteArray m_dataBytes;
};

void TestSubmitCommands::init()
{
    m_install = docsInstallation();
    m_dialogs = std::make_unique<DialogScript>();
    const QString picture = m_install->data() + QStringLiteral("ad.jpg");
    writeFile(picture, "PICTURE");
    m_dataFile = writeDataFile(*m_install, QStringLiteral("a1.dda"), QStringLiteral("广告"), picture);
    m_dataBytes = readFile(m_dataFile);
}

void TestSubmitCommands::cleanup()
{
    // The window is closed first, while the dialog script and the installation it uses still
    // exist.
    MainWindowRun::close(m_main);
    // No submission changes the data file or leaves its copy behind.
    QCOMPARE(readFile(m_dataFile), m_dataBytes);
    QVERIFY(!QFile::exists(m_dataFile + QStringLiteral(".xml")));
    m_dialogs.reset();
    m_install.reset();
}

void TestSubmitCommands::startMain()
{
    m_main = MainWindowRun::show(*m_install, QSize(1200, 800), false);
    // Requests made during start-up are dropped, so the tests count just those of their own
    // commands.
    m_dialogs->clear();
}

QModelIndex TestSubmitCommands::treeIndex(const QString &path) const
{
    return MainWindowRun::treeIndex(*m_main, path);
}

QStringList TestSubmitCommands::logLines(const QString &operation) const
{
    QStringList lines;
    for (const QString &line : m_main->SysLog().PendingLines()) {
        // Both parts must match: the operation tells the three commands apart, and the .xml name
        // ties the line to this test's copy.
        if (line.contains(operation) && line.contains(m_dataFile + QStringLiteral(".xml")))
            lines << line;
    }
    return lines;
}

void TestSubmitCommands::commandsOnTheActiveDocument_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("operation");
    QTest::newRow("web") << "SendWeb" << "TFrmWeb" << QStringLiteral("Web提交");
    QTest::newRow("mail") << "SendEMail" << "TFrmMail" << QStringLiteral("EMail提交");
    QTest::newRow("export") << "SendExport" << "TFrmExport" << QStringLiteral("导出");
}

void TestSubmitCommands::commandsOnTheActiveDocument()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(QString, operation);
    startMain();
    QAction *command = m_main->findChild<QAction *>(action);
    QVERIFY(!command->isEnabled());
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    QVERIFY(command->isEnabled());
    bool copyWhileShown = false;
    m_dialogs->handleModal([&](QDialog *) {
        copyWhileShown = QFile::exists(m_dataFile + QStringLiteral(".xml"));
        return 0;
    });
    command->trigger();
    QVERIFY(copyWhileShown);
    QStringList shown;
    for (const Dialogs::Request &request : m_dialogs->requests()) {
        if (request.kind == Dialogs::Kind::Modal)
            shown << request.dialogName;
    }
    QCOMPARE(shown, QStringList{dialog});
    QCOMPARE(logLines(operation).size(), 1);
}

void TestSubmitCommands::commandsFromTheirShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("web") << int(Qt::Key_W) << "TFrmWeb";
    QTest::newRow("mail") << int(Qt::Key_M) << "TFrmMail";
    QTest::newRow("export") << int(Qt::Key_E) << "TFrmExport";
}

// Typed while a field of the document has the focus, as a user does; the
// document window's own keys must not take them.
void TestSubmitCommands::commandsFromTheirShortcuts()
{
    QFETCH(int, key);
    QFETCH(QString, dialog);
    startMain();
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    QLineEdit *field = nullptr;
    for (QLineEdit *edit : m_main->Docs().ActiveWindow()->findChildren<QLineEdit *>()) {
        if (!field && edit->isVisible() && !edit->isReadOnly())
            field = edit;
    }
    QVERIFY(field);
    field->setFocus();
    // Focus arrives through the event loop, so it is waited for; otherwise the key might be sent
    // to a field that is not focused yet.
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
    QStringList shown;
    for (const Dialogs::Request &request : m_dialogs->requests()) {
        if (request.kind == Dialogs::Kind::Modal)
            shown << request.dialogName;
    }
    QCOMPARE(shown, QStringList{dialog});
    // Still one document: the key neither closed the window nor opened another.
    QCOMPARE(m_main->Docs().Documents().size(), 1);
}

void TestSubmitCommands::unsavedDocumentIsRefused()
{
    startMain();
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    // Sets the flag alone; the file on disk stays as it was, so the byte comparison in cleanup
    // still holds.
    m_main->Docs().ActiveDocument()->SetModified(true);
    for (QAction *command : m_main->SubmitGroup()) {
        // Cleared per command, so each must bring up the message by itself.
        m_dialogs->clear();
        command->trigger();
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请先保存数据文件！")});
    }
    // No line names an .xml copy, so a refused command must not be logged as a submission.
    QVERIFY(m_main->SysLog().PendingLines().filter(QStringLiteral(".xml")).isEmpty());
}

void TestSubmitCommands::exportFromTheMenu()
{
    const QString out = m_install->root() + QStringLiteral("out");
    QDir().mkpath(out);
    startMain();
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    // Acts as the user: fills in the target folder, presses the button, then passes on the result
    // the dialog ended with.
    m_dialogs->handleModal([&](QDialog *modal) {
        auto *dialog = qobject_cast<TFrmExport *>(modal);
        dialog->LEExportPath->setText(out);
        dialog->BitBtn1->click();
        return dialog->result();
    });
    m_main->SendExport->trigger();
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("文件导出成功！"));
    QVERIFY(QFile::exists(out + QStringLiteral("/a1.dda.xml")));
    // The picture was ad.jpg; the export names it after the data file a1.dda and keeps its content
    // unchanged.
    QCOMPARE(readFile(out + QStringLiteral("/a1.jpg")), QByteArray("PICTURE"));
}

// From the tree the file is taken as saved on disk, even while its window
// holds changes; the menu's command then acts on the active document again.
void TestSubmitCommands::treeItemTakesTheFileAsSaved()
{
    startMain();
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    m_main->Docs().ActiveDocument()->SetModified(true);
    TDataTree &tree = m_main->DataTree();
    QTRY_VERIFY(treeIndex(m_dataFile).isValid());
    QVERIFY(tree.PrepareTreeMenu(treeIndex(m_dataFile)));
    QVERIFY(tree.ItemExport->isEnabled());
    QString source;
    m_dialogs->handleModal([&](QDialog *modal) {
        source = qobject_cast<TFrmExport *>(modal)->LESrcXMLFileName->text();
        return 0;
    });
    tree.ItemExport->trigger();
    QCOMPARE(source, m_dataFile + QStringLiteral(".xml"));
    QVERIFY(!m_dialogs->texts().contains(QStringLiteral("请先保存数据文件！")));
    QCOMPARE(logLines(QStringLiteral("导出")).size(), 1);
    m_dialogs->clear();
    m_main->SendExport->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请先保存数据文件！")});
}

void TestSubmitCommands::treeItemOfNoKindDoesNothing()
{
    const QString note = m_install->data() + QStringLiteral("note.txt");
    writeFile(note, "x");
    startMain();
    TSubmitCommands &commands = m_main->SubmitCommands();
    commands.Web1Click(note);
    commands.EMail1Click(note);
    commands.N19Click(note);
    commands.N19Click(m_install->data() + QStringLiteral("missing.dda"));
    QVERIFY(m_dialogs->requests().isEmpty());
}

KELVO_REGISTER_TEST(TestSubmitCommands)

#include "TestSubmitCommands.moc"
