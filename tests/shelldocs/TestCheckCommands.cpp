/*
 * Runs the form check of a real main window against a temporary installation in which exactly one
 * thing is wrong: init() writes a data file whose picture, tag 104, is not a JPEG. Tests alter the
 * files before calling startMain() where the window has to start from the altered state.
 * DialogScript answers the questions and records them. A hand-off is recognised by the modal form
 * it opens or, for printing, by the bin/launch.txt that the fake print program writes. Printing
 * runs in another process and the panel follows edits with a delay, so such results are polled
 * with the QTRY macros.
 */
#include "DocsTestSupport.h"
#include "TCheckCommands.h"
#include "TDataTree.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TFrmCheckResults.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TFileTreeModel.h"
#include "TypedText.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

// The whole-form check in the main window: the command and its panel, and
// the question before a data file with problems is printed or handed in.
class TestCheckCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void panelFollowsTheDocument();
    void entryLeadsToItsField();
    void handOffAsksFirst_data();
    void handOffAsksFirst();
    void formWithoutErrorsGoesOnAtOnce();
    void fileTheCheckCannotReadGoesOnAsBefore();

private:
    void startMain();
    QStringList shownTags() const;
    TFrmCheckResults *panel() const { return m_main->CheckCommands().Results(); }

    // Reverse destruction takes the window down before the dialog script and the installation it
    // works on, the same order that cleanup() follows.
    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
    QString m_dataFile;
};

namespace {

// The 1 in the text is the number of problems found, so it holds only while init() leaves the
// picture as the single fault.
const QString kQuestion = QStringLiteral("数据中有 1 处问题，仍要继续吗？");

// Encodes a real JPEG in memory. Written over ad.jpg it takes the fixture from one problem to
// none, without a binary file among the fixtures.
QByteArray jpegBytes()
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

void TestCheckCommands::init()
{
    m_install = docsInstallation();
    installFakePrinter(*m_install);
    m_dialogs = std::make_unique<DialogScript>();
    // The fixture kind's one problem: a picture that is no JPEG.
    const QString picture = m_install->data() + QStringLiteral("ad.jpg");
    // The file has to exist, since a missing picture is cleared on opening and would change the
    // document. Its plain text content is what yields tag 104.
    writeFile(picture, "PICTURE");
    m_dataFile = writeDataFile(*m_install, QStringLiteral("a1.dda"), QStringLiteral("广告"), picture);
}

// The window was built over the installation and asks through the script, so both must outlive it.
void TestCheckCommands::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_install.reset();
}

// Forgets the dialogs of the start itself, so that a test counts from zero. Answers are queued
// after this call.
void TestCheckCommands::startMain()
{
    m_main = MainWindowRun::show(*m_install, QSize(1200, 800), true);
    m_dialogs->clear();
}

// Keeps the panel's own order, so comparing with 102, 104 checks the sorting as well as the
// content.
QStringList TestCheckCommands::shownTags() const
{
    QStringList tags;
    for (const TFormProblem &p : panel()->Problems())
        tags << QString::number(p.tag);
    return tags;
}

// F7 lists the problems; a field changed afterwards shows in the list by
// itself, and so does the mend.
void TestCheckCommands::panelFollowsTheDocument()
{
    startMain();
    QAction *command = m_main->CheckCommands().CheckForm;
    QVERIFY(!command->isEnabled());
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    QVERIFY(command->isEnabled());
    QVERIFY(!panel()->isVisible());
    command->trigger();
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->windowTitle(), QStringLiteral("检查结果"));
    QCOMPARE(shownTags(), QStringList{"104"});
    QCOMPARE(panel()->LVResults->topLevelItemCount(), 1);

    auto *zip = m_main->Docs().ActiveWindow()->findChild<QLineEdit *>(QStringLiteral("EdtZip"));
    QVERIFY(zip);
    // Six characters, so the length is right and just the letter A breaks the rule. That is why
    // the message speaks of illegal characters and not of the number of digits.
    typeText(zip, QStringLiteral("1000A2"));
    QTRY_COMPARE(shownTags(), (QStringList{"102", "104"}));
    QCOMPARE(panel()->Problems().at(0).what, QStringLiteral("邮编包含非法字符，只能输入数字。请重新输入！"));
    // The picture is mended on disk before the edit, so the recheck that the edit sets off already
    // reads the good file. An emptied zip is no problem either, and both tags go.
    writeFile(m_install->data() + QStringLiteral("ad.jpg"), jpegBytes());
    zip->clear();
    QTRY_COMPARE(shownTags(), QStringList());
    QVERIFY(panel()->LblSummary->text().contains(QStringLiteral("未发现问题")));
}

// Choosing an entry shows the field and gives it the focus.
void TestCheckCommands::entryLeadsToItsField()
{
    startMain();
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    auto *zip = m_main->Docs().ActiveWindow()->findChild<QLineEdit *>(QStringLiteral("EdtZip"));
    typeText(zip, QStringLiteral("12"));
    m_main->CheckCommands().CheckForm->trigger();
    QCOMPARE(shownTags(), (QStringList{"102", "104"}));
    // Typing left the zip field in use. Waiting until the list has the focus makes sure that the
    // later focus check proves GoToField() and not the earlier typing.
    QTRY_VERIFY(panel()->LVResults->hasFocus());
    m_main->CheckCommands().GoToField(panel()->Path(), 102);
    QTRY_VERIFY(zip->hasFocus());
    QVERIFY(!m_main->Docs().ActiveWindow()->PageKeys);
}

// An empty dialog column means that the hand-off opens no form and is seen by launch.txt. The
// prefix "tree:" takes the road through the tree menu with no document open; the other commands
// are object names of actions.
void TestCheckCommands::handOffAsksFirst_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("print") << "FilePrint" << "";
    QTest::newRow("web") << "SendWeb" << "TFrmWeb";
    QTest::newRow("mail") << "SendEMail" << "TFrmMail";
    QTest::newRow("export") << "SendExport" << "TFrmExport";
    QTest::newRow("print from the tree") << "tree:print" << "";
    QTest::newRow("export from the tree") << "tree:export" << "TFrmExport";
}

// One question, 返回修改 its default: going back shows the panel and hands
// nothing on; going on does what the command does.
void TestCheckCommands::handOffAsksFirst()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    startMain();
    const bool fromTree = command.startsWith(QLatin1String("tree:"));
    if (!fromTree)
        QVERIFY(m_main->OpenDataFile(m_dataFile));
    auto run = [&] {
        if (!fromTree) {
            m_main->findChild<QAction *>(command)->trigger();
            return;
        }
        TDataTree &tree = m_main->DataTree();
        QTRY_VERIFY(MainWindowRun::treeIndex(*m_main, m_dataFile).isValid());
        m_main->STVData->setCurrentIndex(MainWindowRun::treeIndex(*m_main, m_dataFile));
        // PrepareTreeMenu() has to come before the trigger: it takes the node as the selected path
        // and sets the items up, as opening the context menu would.
        QVERIFY(tree.PrepareTreeMenu(MainWindowRun::treeIndex(*m_main, m_dataFile)));
        (command == QLatin1String("tree:print") ? tree.ItemPrint : tree.ItemExport)->trigger();
    };
    const QString launched = m_install->bin() + QStringLiteral("launch.txt");
    auto handedOn = [&] {
        if (!dialog.isEmpty())
            return m_dialogs->modalNames().contains(dialog);
        return QFile::exists(launched);
    };

    // First round: No stands for going back, so the question must appear once, the panel must open
    // and nothing may be handed on.
    m_dialogs->answer(Dialogs::Answer::No);
    run();
    const QList<Dialogs::Request> questions = m_dialogs->ofKind(Dialogs::Kind::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.at(0).text, kQuestion);
    QCOMPARE(questions.at(0).buttons, Dialogs::Buttons::ContinueReturn);
    QVERIFY(panel()->isVisible());
    QCOMPARE(shownTags(), QStringList{"104"});
    // The absence of a launch can't be polled for. The pause gives a print program started by
    // mistake the time to write its file.
    QTest::qWait(200);
    QVERIFY(!handedOn());

    // Empties the record, so the second round again expects exactly one question. The data still
    // has its problem and the earlier answer is not remembered.
    m_dialogs->clear();
    m_dialogs->answer(Dialogs::Answer::Yes);
    run();
    QCOMPARE(m_dialogs->texts(Dialogs::Kind::Question), QStringList{kQuestion});
    QTRY_VERIFY(handedOn());
}

// With a good picture on disk before the start there is nothing to ask, and the panel stays hidden
// even though the check has run.
void TestCheckCommands::formWithoutErrorsGoesOnAtOnce()
{
    writeFile(m_install->data() + QStringLiteral("ad.jpg"), jpegBytes());
    startMain();
    QVERIFY(m_main->OpenDataFile(m_dataFile));
    m_main->FilePrint->trigger();
    QTRY_VERIFY(QFile::exists(m_install->bin() + QStringLiteral("launch.txt")));
    QCOMPARE(m_dialogs->count(Dialogs::Kind::Question), 0);
    QVERIFY(!panel()->isVisible());
}

// A data file the check cannot read asks nothing: the print hands it on as
// it did, and the print program says what is wrong with it.
void TestCheckCommands::fileTheCheckCannotReadGoesOnAsBefore()
{
    // The elements are never closed, so reading fails before a single field can be judged. The
    // tree is used because it prints without opening the document.
    writeFile(m_dataFile, "<Session><AdvInfo>");
    startMain();
    TDataTree &tree = m_main->DataTree();
    QTRY_VERIFY(MainWindowRun::treeIndex(*m_main, m_dataFile).isValid());
    m_main->STVData->setCurrentIndex(MainWindowRun::treeIndex(*m_main, m_dataFile));
    QVERIFY(tree.PrepareTreeMenu(MainWindowRun::treeIndex(*m_main, m_dataFile)));
    tree.ItemPrint->trigger();
    QTRY_VERIFY(QFile::exists(m_install->bin() + QStringLiteral("launch.txt")));
    QCOMPARE(m_dialogs->count(Dialogs::Kind::Question), 0);
    QCOMPARE(m_dialogs->count(Dialogs::Kind::Error), 0);
}

KELVO_REGISTER_TEST(TestCheckCommands)

#include "TestCheckCommands.moc"
