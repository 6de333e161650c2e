#include "DialogScript.h"
#include "InputSupport.h"
#include "MainWindowRun.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TViewBinding.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace InputSupport;

// Zoom from the keyboard and with Ctrl and the wheel, on a desktop.
class TestZoomInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysZoomWhileAFieldIsEdited_data();
    void keysZoomWhileAFieldIsEdited();
    void ctrlWheelZoomsAroundThePointer();

private:
    TFrmChild *openSaved();

    std::unique_ptr<InstallationTree> m_tree;
    std::unique_ptr<DialogScript> m_dialogs;
    std::unique_ptr<TFrmMain> m_main;
};

void TestZoomInput::init()
{
    m_tree = installation();
    m_dialogs = std::make_unique<DialogScript>();
    m_main = showActive(*m_tree);
}

void TestZoomInput::cleanup()
{
    MainWindowRun::close(m_main);
    m_dialogs.reset();
    m_tree.reset();
}

TFrmChild *TestZoomInput::openSaved()
{
    if (!m_main->Docs().OpenDataFile(writeSavedFile(*m_tree, QStringLiteral("saved.dda"))))
        return nullptr;
    QTest::qWait(50);
    return m_main->Docs().ActiveWindow();
}

void TestZoomInput::keysZoomWhileAFieldIsEdited_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("percent");
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 110;
    QTest::newRow("Ctrl and + of the number pad") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::KeypadModifier) << 110;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 90;
    QTest::newRow("Ctrl and - of the number pad") << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier) << 90;
}

// The keys reach the zoom also while the user types in a field, and leave
// the field's text and the document as they were; Ctrl+0 goes back.
void TestZoomInput::keysZoomWhileAFieldIsEdited()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, percent);
    TFrmChild *child = openSaved();
    QVERIFY(child);
    QWidget *name = control(child, QStringLiteral("EdtName"));
    click(name);
    QTRY_COMPARE(focusedControl(child), QStringLiteral("EdtName"));
    const QString before = GetControlValue(child->Panel, 101);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(qRound(child->Zoom() * 100), percent);
    QCOMPARE(GetControlValue(child->Panel, 101), before);
    QVERIFY(!child->Document()->Modified());
    QCOMPARE(focusedControl(child), QStringLiteral("EdtName"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(child->Zoom(), 1.0);
}

// Ctrl and the wheel over a list zooms around the pointer, and the list
// keeps its value.
void TestZoomInput::ctrlWheelZoomsAroundThePointer()
{
    TFrmChild *child = openSaved();
    QVERIFY(child);
    QWidget *list = control(child, QStringLiteral("CobDrugClass"));
    QVERIFY(list);
    const QString before = GetControlValue(child->Panel, 104);
    QWidget *view = child->ScrollBox1->viewport();
    const QPoint under = list->mapTo(view, list->rect().center());
    turnWheel(list, 120, Qt::ControlModifier);
    QTRY_COMPARE(qRound(child->Zoom() * 100), 110);
    QCOMPARE(GetControlValue(child->Panel, 104), before);
    QVERIFY(!child->Document()->Modified());
    // The list stays under the pointer, as far as the form can scroll: up and
    // down it can; sideways only once the pages are wider than the window.
    const QPoint now = list->mapTo(view, list->rect().center());
    QVERIFY2(qAbs(now.y() - under.y()) <= 2, qPrintable(QStringLiteral("%1 -> %2").arg(under.y()).arg(now.y())));
    if (child->ScrollBox1->horizontalScrollBar()->maximum() > 40)
        QVERIFY(qAbs(now.x() - under.x()) <= 2);
    turnWheel(list, -120, Qt::ControlModifier);
    turnWheel(list, -120, Qt::ControlModifier);
    QTRY_COMPARE(qRound(child->Zoom() * 100), 90);
    QCOMPARE(GetControlValue(child->Panel, 104), before);

    // Pages wider than the window: sideways too.
    child->SetZoom(2.0);
    child->ScrollBox1->ensureWidgetVisible(list, 200, 200);
    QVERIFY(child->ScrollBox1->horizontalScrollBar()->maximum() > 200);
    const QPoint wide = list->mapTo(view, list->rect().center());
    turnWheel(list, 120, Qt::ControlModifier);
    QTRY_COMPARE(qRound(child->Zoom() * 100), 250);
    const QPoint after = list->mapTo(view, list->rect().center());
    QVERIFY2((after - wide).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(wide.x()).arg(wide.y()).arg(after.x()).arg(after.y())));
}

KELVO_REGISTER_TEST(TestZoomInput)

#include "TestZoomInput.moc"
