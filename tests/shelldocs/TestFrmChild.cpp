#include "DocsTestSupport.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmChild.h"

#include <QLabel>
#include <QWheelEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Records the keys a control receives.
class KeyRecorder : public QObject {
public:
    QList<int> keys;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Releases and other key events are left out, so one click gives one entry. The check also
        // makes the cast below valid.
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        // False lets the event go on to the control, which behaves as if nobody were listening.
        return false;
    }
};

} // namespace

class TestFrmChild : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutOfTheWindow();
    void hiddenPanelFitsOnceShown();
    void pageDownStopsAtTheEnd();
    void viewCommands();
    void navigationKeysGiveEscape_data();
    void navigationKeysGiveEscape();
    void keysStayWithTheControlWithoutPageKeys();
    void keysOfAControlMovedInWithItsBox();
    void wheelMovesByItsDelta();
    void firstTabGoesToTheFirstField();
    void alignment_data();
    void alignment();
    void closeQuestion();

private:
    // Sizes the area so that the scroll box's client is width x height.
    void fitViewport(int width, int height);
    void setPage(int width, int height);

    std::unique_ptr<QMdiArea> m_area;
    // Becomes null by itself when the window is deleted; closeQuestion() relies on that to see the
    // deletion.
    QPointer<TFrmChild> m_child;
    // This label and the field below belong to the panel and die with the window, so both pointers
    // are stale until init() sets them again.
    QLabel *m_page = nullptr;
    QLineEdit *m_field = nullptr;
};

void TestFrmChild::init()
{
    m_area = std::make_unique<QMdiArea>();
    // closeQuestion() expects this text as the title of the question.
    m_area->setWindowTitle(QStringLiteral("Velmarin"));
    m_area->resize(1100, 700);
    m_child = new TFrmChild;
    m_area->addSubWindow(m_child);
    // Created before the field, so the label lies beneath it and doesn't cover it.
    m_page = new QLabel(m_child->Panel);
    m_field = new QLineEdit(m_child->Panel);
    m_field->setGeometry(100, 100, 200, 21);
    setPage(640, 2709);
    m_area->show();
    m_child->showMaximized();
    // The window has to be on screen before its viewport can be measured and fitted.
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    fitViewport(1000, 500);
}

void TestFrmChild::cleanup()
{
    m_area.reset();
}

void TestFrmChild::setPage(int width, int height)
{
    m_page->setGeometry(0, 0, width, height);
}

void TestFrmChild::fitViewport(int width, int height)
{
    // Changes the area by what the viewport lacks: if an area of 1100 x 700 shows 1080 x 640 and
    // 1000 x 500 is wanted, it becomes 1020 x 560. The layout may answer with another size, for
    // instance when a scroll bar comes or goes, hence the repeats.
    for (int i = 0; i < 3; ++i) {
        const QSize now = m_child->ScrollBox1->viewport()->size();
        m_area->resize(m_area->width() + width - now.width(), m_area->height() + height - now.height());
        QCoreApplication::processEvents();
    }
    // A mismatch is recorded as a failure but leaves only this helper; the calling test carries
    // on.
    QCOMPARE(m_child->ScrollBox1->viewport()->size(), QSize(width, height));
}

void TestFrmChild::layoutOfTheWindow()
{
    QCOMPARE(m_child->Panel->pos(), QPoint(0, 0));
    // The panel has taken on the size of the page label, the largest control on it.
    QCOMPARE(m_child->Panel->size(), QSize(640, 2709));
    QVERIFY(!m_child->ScrollBox1->widgetResizable());
    QVERIFY(m_child->Edit1->isReadOnly());
    QCOMPARE(m_child->Edit1->size(), QSize(1, 21));
    const QWidget *body = m_child->Edit1->parentWidget();
    // QRect::right() is left + width - 1, so this puts the one-pixel edit in the last column of
    // its parent.
    QCOMPARE(m_child->Edit1->geometry().right(), body->width() - 1);
    QCOMPARE(m_child->Edit1->y(), 0);
    QCOMPARE(m_child->font().pixelSize(), 13);
    QVERIFY(m_child->isMaximized());
    QVERIFY(!m_child->Modified());
    QVERIFY(m_child->PageKeys);
}

// While the builder places the controls the panel is hidden; fitting it to
// every new control then would make a large view quadratic to build.
void TestFrmChild::hiddenPanelFitsOnceShown()
{
    QWidget window;
    auto &panel = *new TDocPanel(&window);
    panel.hide();
    for (int i = 0; i < 50; ++i)
        (new QWidget(&panel))->setGeometry(i * 10, i * 20, 30, 40);
    QCOMPARE(panel.size(), QSize(0, 0));
    panel.show();
    // The last of the 50 controls, i = 49, reaches furthest: 490 + 30 = 520 across and 980 + 40 =
    // 1020 down.
    QCOMPARE(panel.size(), QSize(49 * 10 + 30, 49 * 20 + 40));
}

// Three pages of 903 in a 500-pixel window: 903, 1806, then the end.
void TestFrmChild::pageDownStopsAtTheEnd()
{
    m_child->ScrollBox1->setFocus();
    // The greatest position is the page height less the visible height, 2209. A third step from
    // 1806 would reach 2709 and is held there; a fourth changes nothing.
    const int last = 2709 - 500;
    QCOMPARE(m_child->ScrollBox1->verticalScrollBar()->maximum(), last);
    for (int expected : {903, 1806, last, last}) {
        QTest::keyClick(m_child->ScrollBox1, Qt::Key_PageDown);
        QCOMPARE(m_child->VerticalPosition(), expected);
    }
    QTest::keyClick(m_child->ScrollBox1, Qt::Key_PageUp);
    // Going back counts from where the view stands, not from a page boundary: 2209 - 903 = 1306.
    QCOMPARE(m_child->VerticalPosition(), last - 903);
}

void TestFrmChild::viewCommands()
{
    m_child->GoBottom();
    QCOMPARE(m_child->VerticalPosition(), 2209);
    m_child->GoTop();
    QCOMPARE(m_child->VerticalPosition(), 0);
    m_child->ScrollUp();
    QCOMPARE(m_child->VerticalPosition(), 0);
    // One step is 20 pixels, so two give 40. PreviousPage() from there would go below zero and
    // stops at 0.
    m_child->ScrollDown();
    m_child->ScrollDown();
    QCOMPARE(m_child->VerticalPosition(), 40);
    m_child->PreviousPage();
    QCOMPARE(m_child->VerticalPosition(), 0);
}

void TestFrmChild::navigationKeysGiveEscape_data()
{
    // Each row gives the key, the position before it and the position expected after it. Page keys
    // move by 903: 100 + 903 = 1003 and 1000 - 903 = 97.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("position");
    QTest::newRow("Down") << int(Qt::Key_Down) << 100 << 120;
    QTest::newRow("Up") << int(Qt::Key_Up) << 100 << 80;
    QTest::newRow("Home") << int(Qt::Key_Home) << 100 << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 100 << 2209;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 100 << 1003;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 1000 << 97;
}

void TestFrmChild::navigationKeysGiveEscape()
{
    QFETCH(int, key);
    QFETCH(int, start);
    QFETCH(int, position);
    m_field->setFocus();
    m_child->PageKeys = true;
    m_child->SetVerticalPosition(start);
    KeyRecorder recorder;
    m_field->installEventFilter(&recorder);
    QTest::keyClick(m_field, Qt::Key(key));
    QCOMPARE(m_child->VerticalPosition(), position);
    // The whole list is compared: the field gets one Escape in place of the key, and the
    // navigation key itself must not reach it as well.
    QCOMPARE(recorder.keys, QList<int>({int(Qt::Key_Escape)}));
}

void TestFrmChild::keysStayWithTheControlWithoutPageKeys()
{
    m_field->setFocus();
    m_child->PageKeys = false;
    m_child->SetVerticalPosition(100);
    KeyRecorder recorder;
    m_field->installEventFilter(&recorder);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End})
        QTest::keyClick(m_field, key);
    QCOMPARE(m_child->VerticalPosition(), 100);
    QCOMPARE(recorder.keys, QList<int>({Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End}));
    // Left and Right are never taken, also with PageKeys set.
    m_child->PageKeys = true;
    // Emptied so that the next comparison covers the Right key alone.
    recorder.keys.clear();
    QTest::keyClick(m_field, Qt::Key_Right);
    QCOMPARE(recorder.keys, QList<int>({Qt::Key_Right}));
    QCOMPARE(m_child->VerticalPosition(), 100);
}

// A box built apart and then put on the panel brings its own controls: the
// window sees their keys as well.
void TestFrmChild::keysOfAControlMovedInWithItsBox()
{
    auto *box = new QWidget;
    auto *field = new QLineEdit(box);
    box->setParent(m_child->Panel);
    box->setGeometry(100, 200, 200, 21);
    box->show();
    field->setFocus();
    m_child->PageKeys = true;
    m_child->SetVerticalPosition(100);
    KeyRecorder recorder;
    field->installEventFilter(&recorder);
    QTest::keyClick(field, Qt::Key_PageDown);
    QCOMPARE(m_child->VerticalPosition(), 1003);
    QCOMPARE(recorder.keys, QList<int>({int(Qt::Key_Escape)}));
}

void TestFrmChild::wheelMovesByItsDelta()
{
    m_child->SetVerticalPosition(500);
    QWidget *viewport = m_child->ScrollBox1->viewport();
    const QPointF at(50, 50);
    QWheelEvent toward(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &toward);
    // The view moves one pixel for each unit of the wheel's angle: 500 + 120 = 620, and below 620
    // - 240 = 380. A negative angle goes down the page.
    QCOMPARE(m_child->VerticalPosition(), 620);
    QWheelEvent away(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &away);
    QCOMPARE(m_child->VerticalPosition(), 380);
}

void TestFrmChild::alignment_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("left");
    QTest::newRow("centre 700") << 700 << int(TPageAlignment::Centre) << 150;
    QTest::newRow("centre 1200") << 1200 << int(TPageAlignment::Centre) << -100;
    // Odd widths pin down the rounding. Halving both widths first gives 500 - 350 = 150 here and
    // 500 - 1001 = -501 in the next row; halving the difference, 299 / 2, would give 149.
    QTest::newRow("centre 701") << 701 << int(TPageAlignment::Centre) << 150;
    QTest::newRow("centre 2003") << 2003 << int(TPageAlignment::Centre) << -501;
    QTest::newRow("right 700") << 700 << int(TPageAlignment::Right) << 300;
    QTest::newRow("right 1200") << 1200 << int(TPageAlignment::Right) << -200;
    QTest::newRow("left") << 700 << int(TPageAlignment::Left) << 0;
}

void TestFrmChild::alignment()
{
    QFETCH(int, pageWidth);
    QFETCH(int, mode);
    QFETCH(int, left);
    setPage(pageWidth, 2709);
    QCoreApplication::processEvents();
    // Fitted again after the page has changed, because a page wider than the viewport can bring up
    // a horizontal scroll bar that takes some of its height.
    fitViewport(1000, 500);
    // A page of 1200 centred in 1000 starts at -100, which leaves a scrolled widget 1100 wide.
    m_child->PlacePanel(TPageAlignment(mode));
    QCOMPARE(m_child->Panel->x(), left);
    // What lies left of the origin is outside the scroll range.
    QCOMPARE(m_child->ScrollBox1->widget()->width(), qMax(0, left + pageWidth));
    // None keeps the panel where the last placement put it instead of moving it back to the left.
    m_child->PlacePanel(TPageAlignment::None);
    QCOMPARE(m_child->Panel->x(), left);
}

void TestFrmChild::closeQuestion()
{
    DialogScript dialogs;
    int closed = 0;
    connect(m_child, &TFrmChild::FormClose, this, [&closed] { ++closed; });
    TDocument document(1, 0, QStringLiteral("药品广告"), QStringLiteral("/t/view.xml"));
    m_child->SetDocument(&document);
    QCOMPARE(m_child->windowTitle(), QStringLiteral("药品广告*"));
    dialogs.answer(Dialogs::Answer::Cancel);
    QVERIFY(!m_child->close());
    QCOMPARE(closed, 0);
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests().at(0).text, QStringLiteral("文件已经被修改，您确定要不保存文件而直接退出吗？"));
    QCOMPARE(dialogs.requests().at(0).buttons, Dialogs::Buttons::OkCancel);
    QCOMPARE(dialogs.requests().at(0).title, QStringLiteral("Velmarin - [药品广告*]"));
    dialogs.answer(Dialogs::Answer::Ok);
    QVERIFY(m_child->close());
    QCOMPARE(closed, 1);
    QTRY_VERIFY(m_child.isNull());
    // An unchanged window closes without a question.
    auto *second = new TFrmChild;
    m_area->addSubWindow(second);
    second->show();
    dialogs.clear();
    QVERIFY(second->close());
    QVERIFY(dialogs.requests().isEmpty());
}

// New leaves the focus on the scroll box; the first Tab goes to the first
// input control of the view, not to a part of the window nobody sees.
void TestFrmChild::firstTabGoesToTheFirstField()
{
    // Made after m_field but placed above it, at y = 60 against 100. Tab still reaches m_field
    // first, so the order is that of creation, not of position.
    auto *second = new QLineEdit(m_child->Panel);
    second->setGeometry(10, 60, 100, 21);
    second->show();
    m_child->ScrollBox1->setFocus();
    QTRY_VERIFY(m_child->ScrollBox1->hasFocus());
    QTest::keyClick(m_child->ScrollBox1, Qt::Key_Tab);
    QTRY_VERIFY(m_field->hasFocus());
    m_child->ScrollBox1->setFocus();
    QTRY_VERIFY(m_child->ScrollBox1->hasFocus());
    // Backwards from the scroll box the focus comes round to the last control created.
    QTest::keyClick(m_child->ScrollBox1, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(second->hasFocus());
}

KELVO_REGISTER_TEST(TestFrmChild)

#include "TestFrmChild.moc"
