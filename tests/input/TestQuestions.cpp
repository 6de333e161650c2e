/*
 * Puts real QMessageBox windows in front of the main window and answers them with key presses, to
 * show that a hasty key neither throws work away nor dismisses a message. Each test first runs
 * under the dialog script, drops it with showRealBoxes once the document is prepared, and hands
 * whenBoxShown a callback that inspects and answers the box. The callback writes into local
 * variables, which the test compares after the command has run.
 */
#include "Dialogs.h"
#include "DialogScript.h"
#include "InputSupport.h"
#include "MainWindowRun.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace InputSupport;

// Real message boxes answered from the keyboard.
class TestQuestions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closeQuestionKeepsTheWork_data();
    void closeQuestionKeepsTheWork();
    void keysTypedAheadDoNotAnswerARuleMessage();

private:
    // Past the start (whose questions the script answers), real boxes.
    void showRealBoxes() { m_dialogs.reset(); }

    std::unique_ptr<InstallationTree> m_tree;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

void TestQuestions::init()
{
    m_tree = installation();
    // The script has to exist before the window starts, because questions asked at the start go to
    // it.
    m_dialogs = std::make_unique<DialogScript>();
    m_main = showActive(*m_tree);
}

void TestQuestions::cleanup()
{
    MainWindowRun::close(m_main);
    // Already empty after a test that called showRealBoxes; the reset then does nothing.
    m_dialogs.reset();
    m_tree.reset();
}

void TestQuestions::closeQuestionKeepsTheWork_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    for (const char *command : {"Ctrl+F4", "close all", "exit"}) {
        QTest::addRow("%s, Enter", command) << command << int(Qt::Key_Return);
        QTest::addRow("%s, Esc", command) << command << int(Qt::Key_Escape);
    }
}

// The question before changes are thrown away keeps its text and buttons;
// Enter, the key pressed without reading, and Esc keep the document.
void TestQuestions::closeQuestionKeepsTheWork()
{
    QFETCH(QString, command);
    QFETCH(int, key);
    const QString path = writeSavedFile(*m_tree, QStringLiteral("saved.dda"));
    QVERIFY(m_main->OpenDataFile(path));
    // A QPointer becomes null when the window is deleted, so the check after the command can tell
    // whether the window survived.
    QPointer<TFrmChild> child = m_main->Docs().ActiveWindow();
    auto *name = qobject_cast<QLineEdit *>(control(child, QStringLiteral("EdtName")));
    click(name);
    typeText(name, QStringLiteral("改"));
    const QString typed = name->text();
    QVERIFY(typed.contains(QStringLiteral("改")));
    QVERIFY(child->Document()->Modified());
    showRealBoxes();

    // Filled in by the callback. If no box appears the text stays empty and the first comparison
    // below fails.
    QString text;
    QStringList buttons;
    QString defaultButton;
    whenBoxShown([&](QMessageBox *box) {
        text = box->text();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        pressAfterReading(box, key);
    });
    if (command == QLatin1String("Ctrl+F4"))
        QTest::keyClick(name, Qt::Key_F4, Qt::ControlModifier);
    else if (command == QLatin1String("close all"))
        m_main->WindowCloseAll1->trigger();
    else
        QVERIFY(!m_main->close());
    QTest::qWait(50);

    QCOMPARE(text, QStringLiteral("文件已经被修改，您确定要不保存文件而直接退出吗？"));
    // The order of the buttons depends on the platform's layout, so they are compared sorted.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"取消", "确定"}));
    QCOMPARE(defaultButton, QStringLiteral("取消"));
    QVERIFY(child);
    QVERIFY(m_main->isVisible());
    // A plain pointer to a control of the window, so it may be used only after the check that the
    // window is still there.
    QCOMPARE(name->text(), typed);
    QVERIFY(child->Document()->Modified());
}

// Keys typed on after a field whose rule fails reach the rule's message box
// while it comes up: they must not answer it.
void TestQuestions::keysTypedAheadDoNotAnswerARuleMessage()
{
    TFrmChild *child = m_main->Docs().NewDocument(0);
    auto *zip = qobject_cast<QLineEdit *>(control(child, QStringLiteral("EdtZip")));
    click(zip);
    typeText(zip, QStringLiteral("1000A2"));
    showRealBoxes();

    QString text;
    bool stayedOpen = false;
    bool answered = false;
    whenBoxShown([&](QMessageBox *box) {
        text = box->text();
        // The keys sent below could close and delete the box; the guard keeps the later steps from
        // touching a deleted one.
        QPointer<QMessageBox> alive(box);
        // Keys go to the focused widget only if it belongs to the box. While the box is still
        // coming up the focus may be elsewhere, and then the box itself gets them.
        QWidget *focus = QApplication::focusWidget();
        QWidget *target = focus && focus->window() == box ? focus : box;
        // Typed ahead: a space and Enter, as the box appears.
        QTest::keyClick(target, Qt::Key_Space);
        QTest::keyClick(target, Qt::Key_Return);
        QTest::qWait(20);
        stayedOpen = alive && alive->isVisible();
        if (alive)
            pressAfterReading(alive, Qt::Key_Return);
        // On failure this leaves only the callback, so answered stays false and the wait in the
        // test fails too.
        QTRY_VERIFY(!alive || !alive->isVisible());
        answered = true;
    });
    QTest::keyClick(zip, Qt::Key_Tab);
    QTRY_VERIFY(answered);

    QVERIFY(stayedOpen);
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("邮编包含非法字符，只能输入数字。请重新输入！"));
    QTRY_COMPARE(focusedControl(child), QStringLiteral("EdtZip"));
    QCOMPARE(zip->text(), QStringLiteral("1000A2"));
}

KELVO_REGISTER_TEST(TestQuestions)

#include "TestQuestions.moc"
