#include "TFormData.h"
#include "DialogScript.h"
#include "InputSupport.h"
#include "MainWindowRun.h"
#include "TDatePicker.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace InputSupport;

// The form under the wheel, the mouse and the keyboard of a desktop.
class TestFormInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wheelOverListsAndDates_data();
    void wheelOverListsAndDates();
    void clickIntoAField();
    void tabOrderAfterNew();
    void pageKeysAfterTyping();
    void altDownOpensTheCalendar_data();
    void altDownOpensTheCalendar();

private:
    TFrmChild *openSaved();
    TFrmChild *newDocument();
    // The value of the document's field with that tag, as Save would store it.
    QString value(const TFrmChild *child, int tag) const { return child->Document()->FormData().value(tag); }
    void tabInto(TFrmChild *child, const QString &name);

    std::unique_ptr<InstallationTree> m_tree;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

void TestFormInput::init()
{
    m_tree = installation();
    m_dialogs = std::make_unique<DialogScript>();
    m_main = showActive(*m_tree);
}

void TestFormInput::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_tree.reset();
}

TFrmChild *TestFormInput::openSaved()
{
    const QString path = writeSavedFile(*m_tree, QStringLiteral("saved.dda"));
    if (!m_main->OpenDataFile(path))
        return nullptr;
    TFrmChild *child = m_main->Docs().ActiveWindow();
    QTest::qWait(50);
    return child;
}

TFrmChild *TestFormInput::newDocument()
{
    TFrmChild *child = m_main->Docs().NewDocument(0);
    QTest::qWait(50);
    return child;
}

// Into a field by keyboard: a click into the field before, then Tab until
// the focus arrives.
void TestFormInput::tabInto(TFrmChild *child, const QString &name)
{
    click(control(child, QStringLiteral("EdtName")));
    for (int i = 0; i < 10 && focusedControl(child) != name; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedControl(child), name);
}

void TestFormInput::wheelOverListsAndDates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("delta");   // a turn that changes the value
    const int down = -120;
    const int up = 120;   // the month of 2027-01-04 cannot go down
    QTest::newRow("pick-only list") << "CobDrugClass" << 104 << false << down;
    QTest::newRow("pick-only list, focused") << "CobDrugClass" << 104 << true << down;
    QTest::newRow("pick-only list keeping a stored value") << "CobAdvClass" << 105 << false << down;
    QTest::newRow("pick-only list keeping a stored value, focused") << "CobAdvClass" << 105 << true << down;
    QTest::newRow("editable list") << "CobMedium" << 106 << false << down;
    QTest::newRow("editable list, focused") << "CobMedium" << 106 << true << down;
    QTest::newRow("date") << "DTPApplyDate" << 107 << false << up;
    QTest::newRow("date, focused") << "DTPApplyDate" << 107 << true << up;
    QTest::newRow("list box") << "LstMedium" << 108 << false << down;
}

// The wheel over a list or a date that the user did not click or tab into
// scrolls the form; it neither gives the control the focus nor changes its
// value. Once the user is in the control, the wheel is the control's.
void TestFormInput::wheelOverListsAndDates()
{
    QFETCH(QString, name);
    QFETCH(int, tag);
    QFETCH(bool, focused);
    QFETCH(int, delta);
    TFrmChild *child = openSaved();
    QVERIFY(child);
    QWidget *target = control(child, name);
    QVERIFY(target);
    if (focused)
        tabInto(child, name);
    else
        click(child->Panel, QPoint(600, 60));   // an empty spot of the page
    if (QTest::currentTestFailed())
        return;
    // Room to scroll either way, the control still under the pointer.
    const int position = 200;
    child->SetVerticalPosition(position);
    const QString before = value(child, tag);
    QWidget *focusBefore = QApplication::focusWidget();

    turnWheel(target, delta);

    if (focused) {
        QVERIFY(value(child, tag) != before);
        QCOMPARE(child->VerticalPosition(), position);
    } else {
        QCOMPARE(value(child, tag), before);
        QCOMPARE(child->VerticalPosition(), position - delta);
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        QVERIFY(!child->Document()->Modified());
        QVERIFY(!child->Caption().endsWith(QLatin1Char('*')));
    }
}

void TestFormInput::clickIntoAField()
{
    TFrmChild *child = newDocument();
    QWidget *zip = control(child, QStringLiteral("EdtZip"));
    click(zip);
    QCOMPARE(focusedControl(child), QStringLiteral("EdtZip"));
    QVERIFY(!child->PageKeys);
    typeText(zip, QStringLiteral("1000"));
    QCOMPARE(value(child, 102), QStringLiteral("1000"));
}

// New leaves the focus on the form; Tab walks its fields in their order.
void TestFormInput::tabOrderAfterNew()
{
    TFrmChild *child = newDocument();
    QTRY_COMPARE(QApplication::focusWidget(), child->ScrollBox1);
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedControl(child);
    }
    QCOMPARE(visited, (QStringList{"EdtName", "EdtZip", "EdtPhone", "CobDrugClass", "CobAdvClass", "CobMedium",
                                   "DTPApplyDate", "LstMedium"}));
}

// Right after typing, the page keys are the field's; a click on the page
// gives them back to the form.
void TestFormInput::pageKeysAfterTyping()
{
    TFrmChild *child = newDocument();
    auto *name = qobject_cast<QLineEdit *>(control(child, QStringLiteral("EdtName")));
    click(name);
    typeText(name, QStringLiteral("板蓝根"));
    QTest::keyClick(name, Qt::Key_PageDown);
    QCOMPARE(child->VerticalPosition(), 0);
    QCOMPARE(name->text(), QStringLiteral("板蓝根"));
    QCOMPARE(focusedControl(child), QStringLiteral("EdtName"));
    click(child->Panel->findChild<QLabel *>(QStringLiteral("P1")), QPoint(600, 60));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(child->VerticalPosition(), TFrmChild::PageStep);
    QCOMPARE(name->text(), QStringLiteral("板蓝根"));
}

void TestFormInput::altDownOpensTheCalendar_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("a stored date") << true;
    QTest::newRow("an empty date") << false;
}

// Alt+Down in a date opens the calendar and changes nothing; Esc closes it.
void TestFormInput::altDownOpensTheCalendar()
{
    QFETCH(bool, saved);
    TFrmChild *child = saved ? openSaved() : newDocument();
    QVERIFY(child);
    tabInto(child, QStringLiteral("DTPApplyDate"));
    if (QTest::currentTestFailed())
        return;
    auto *date = qobject_cast<TDatePicker *>(control(child, QStringLiteral("DTPApplyDate")));
    const QString before = value(child, 107);
    const bool modifiedBefore = child->Document()->Modified();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(date->calendarWidget() && date->calendarWidget()->isVisible());
    QCOMPARE(value(child, 107), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!date->calendarWidget()->isVisible());
    QCOMPARE(value(child, 107), before);
    QCOMPARE(child->Document()->Modified(), modifiedBefore);
}

KELVO_REGISTER_TEST(TestFormInput)

#include "TestFormInput.moc"
