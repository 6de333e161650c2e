#include "DialogScript.h"
#include "InputSupport.h"
#include "MainWindowRun.h"
#include "TCheckCommands.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TFrmCheckResults.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

using namespace InputSupport;

// The whole-form check from the keyboard, on a desktop: F7 opens the panel
// on the problems, Enter on an entry takes the user to its field.
class TestCheckInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void f7ThenEnterLeadsToTheField();

private:
    std::unique_ptr<InstallationTree> m_tree;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

void TestCheckInput::init()
{
    m_tree = installation();
    m_dialogs = std::make_unique<DialogScript>();
    m_main = showActive(*m_tree);
}

void TestCheckInput::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_tree.reset();
}

void TestCheckInput::f7ThenEnterLeadsToTheField()
{
    // A stored postcode the rule refuses, in a file the user never edited.
    const QString path = m_tree->data() + QStringLiteral("bad.dda");
    writeGbXml(path, QStringLiteral("<Session><AdvInfo><AdvName>乙</AdvName><Zip>1000A2</Zip><Phone/>"
                                    "<DrugClass>处方药</DrugClass><Medium>电视</Medium><ApplyDate>2027-01-04</ApplyDate>"
                                    "</AdvInfo><CheckDigit>x</CheckDigit></Session>"));
    QVERIFY(m_main->Docs().OpenDataFile(path));
    TFrmChild *child = m_main->Docs().ActiveWindow();
    // The form scrolled away from the field, the focus in another field.
    click(control(child, QStringLiteral("EdtName")));
    QTRY_COMPARE(focusedControl(child), QStringLiteral("EdtName"));
    child->GoBottom();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    TFrmCheckResults *panel = m_main->CheckCommands().Results();
    QTRY_VERIFY(panel->isVisible());
    QTRY_VERIFY(panel->LVResults->hasFocus());
    QCOMPARE(panel->LVResults->topLevelItemCount(), 1);
    QCOMPARE(panel->LVResults->topLevelItem(0)->text(2), QStringLiteral("邮编包含非法字符，只能输入数字。请重新输入！"));

    QTest::keyClick(panel->LVResults, Qt::Key_Return);
    QTRY_COMPARE(focusedControl(child), QStringLiteral("EdtZip"));
    QWidget *zip = control(child, QStringLiteral("EdtZip"));
    const QRect shown = child->ScrollBox1->viewport()->rect();
    QVERIFY(shown.contains(QRect(zip->mapTo(child->ScrollBox1->viewport(), QPoint(0, 0)), zip->size())));
    // Typing goes into the field: a mend the panel follows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100032"));
    QTRY_COMPARE(panel->LVResults->topLevelItemCount(), 0);
}

KELVO_REGISTER_TEST(TestCheckInput)

#include "TestCheckInput.moc"
