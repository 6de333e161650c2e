/*
 * Builds form views from small XML templates and checks the resulting controls, their input rules,
 * what they report to the host and how a bad template fails. Helper functions put together the
 * template text; build() writes it to a temporary file and loads it into a panel, and the tests
 * then find the controls by object name. Each test starts with an empty panel and a new host, and
 * a second build on the same panel replaces the first view. Tests that depend on layout, painting
 * or focus must first show the window and wait for it. Text limits are counted in encoded bytes,
 * not in characters.
 */
#include "TCertificateTitles.h"
#include "TFormData.h"
#include "TViewBinding.h"
#include "XmlDocument.h"
#include "ControlTag.h"
#include "DateText.h"
#include "KelvoError.h"
#include "LoadView.h"
#include "TComboBox.h"
#include "TControlEvents.h"
#include "TCreateView.h"
#include "TDatePicker.h"
#include "TFrameSelPic.h"
#include "TMemo.h"
#include "TRadioGroup.h"
#include "TViewBounds.h"
#include "FormTestSupport.h"
#include "TextCodec.h"

#include <QImage>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A template whose "view" holds the given elements; the list "kinds" has three items.
QString viewTemplate(const QString &view, const QString &data = QString())
{
    // Both texts go in with a single arg() call, so a percent sign and digit inside the view are
    // not taken for a placeholder. Anything in data lands beside the "kinds" list, which is how a
    // test adds a list of its own.
    return QStringLiteral("<root><view>%1</view><data>"
                          "<list type=\"kinds\"><i>视</i><i>声</i><i>文</i></list>%2</data></root>")
        .arg(view, data);
}

// Makes one control element. Its top is tag % 1000, so tag 101001 sits at 1 and tag 102 at 102;
// controls with neighbouring tags overlap, which matters to tests that click. The numbers are
// filled in before extra and children, so text in those two cannot take their places.
QString element(const QString &type, const QString &name, int tag, const QString &extra = QString(),
                const QString &children = QString())
{
    return QStringLiteral("<e type=\"%1\" name=\"%2\" tag=\"%3\" left=\"10\" top=\"%4\" width=\"100\" "
                          "height=\"20\" %5>%6</e>")
        .arg(type, name)
        .arg(tag)
        .arg(tag % 1000)
        .arg(extra, children);
}

QString page(const QString &children, const QString &extra = QString())
{
    // The page starts at the origin and measures 640 x 903, the size that later checks of the
    // panel height expect. It always has the name P1, so a template with two of these pages would
    // repeat a name.
    return QStringLiteral("<p type=\"page\" name=\"P1\" tag=\"1\" left=\"0\" top=\"0\" width=\"640\" "
                          "height=\"903\" %1>%2</p>")
        .arg(extra, children);
}

QStringList names(QWidget *panel)
{
    QStringList list;
    // Keeps the order in which viewControls() returns the controls; the tests compare whole lists,
    // so order and number are both checked.
    for (QWidget *w : viewControls(panel))
        list.append(w->objectName());
    return list;
}

} // namespace

class TestViewBuilder : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, so it must not be used after cleanup() has reset the window.
    QWidget *m_panel = nullptr;
    std::unique_ptr<FakeViewHost> m_host;

    // Writing under the same name replaces the earlier file, so a test can build several times in
    // a row.
    QString write(const QString &name, const QString &body)
    {
        const QString path = m_dir.filePath(name);
        writeGbXml(path, body);
        return path;
    }

    // The certificate title state of the view's data.
    const TCertificateTitles &titles() const { return TViewBinding::forPanel(m_panel)->data().certificates(); }

    void build(const QString &body)
    {
        // An exception from LoadView passes through to the caller; badTemplatesFailCleanly()
        // relies on that.
        LoadView(write(QStringLiteral("t.xml"), body), m_panel, m_host.get());
    }

    // Shows the view's window and paints it: pages take their pictures then.
    void showAndPaint()
    {
        // Larger than the 640 x 903 page, so that the whole page lies within the window when it is
        // painted.
        m_window->resize(700, 950);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->repaint();
    }

private slots:
    void init()
    {
        // No view is loaded here, since each test needs a template of its own; the panel stays
        // empty until build() is called.
        m_window = std::make_unique<QWidget>();
        m_panel = new QWidget(m_window.get());
        m_host = std::make_unique<FakeViewHost>();
    }

    void cleanup()
    {
        // The view goes before the host it reports to.
        m_window.reset();
        m_host.reset();
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("expected");
        // The rows show the order of choice: a label that is not blank, then the control's name,
        // then the caption of a check box. A label of two spaces counts as none.
        QTest::newRow("edit with its label") << "edit" << "E1" << "label=\"申请单位 名称\"" << "申请单位 名称";
        QTest::newRow("edit without a label: its name") << "edit" << "EdtName" << "" << "EdtName";
        QTest::newRow("blank label: its name") << "memo" << "M1" << "label=\"  \"" << "M1";
        QTest::newRow("combo box") << "combobox" << "C1" << "label=\"广告类别\" itemindex=\"0\" items=\"kinds\"" << "广告类别";
        QTest::newRow("list box") << "listbox" << "L1" << "label=\"类别\" itemindex=\"0\" items=\"kinds\"" << "类别";
        QTest::newRow("radio group") << "radiogroup" << "R1" << "label=\"类别\" itemindex=\"0\" items=\"kinds\"" << "类别";
        QTest::newRow("date picker") << "datetimepicker" << "D1" << "label=\"申请日期\"" << "申请日期";
        QTest::newRow("picture frame") << "selpic" << "S1" << "label=\"广告样稿\"" << "广告样稿";
        QTest::newRow("check box without label or name: its caption") << "checkbox" << "" << "defaultvalue=\"证明一\"" << "证明一";
        QTest::newRow("check box label wins over its caption") << "checkbox" << "X1" << "defaultvalue=\"证明一\" label=\"第一项\"" << "第一项";
    }

    void accessibleNames()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, extra);
        QFETCH(QString, expected);
        build(viewTemplate(page(element(type, name, 101001, extra))));
        const QList<QWidget *> controls = viewControls(m_panel);
        // The page comes first and the control on it second, so index 1 below is the control under
        // test, even in the row where it has no name to look it up by.
        QCOMPARE(controls.size(), 2);
        QCOMPARE(controls.at(1)->accessibleName(), expected);
        // The focus goes to the path field inside the frame and not to the frame, so the field
        // must carry the same accessible name.
        if (auto *frame = qobject_cast<TFrameSelPic *>(controls.at(1)))
            QCOMPARE(frame->LEPicPath->accessibleName(), expected);
        // Pages are pictures, not input controls.
        QVERIFY(controls.at(0)->accessibleName().isEmpty());
    }

    void exampleTemplateBuildsTheDescribedView()
    {
        const QString templatePath = copyExample(m_dir.path());
        LoadView(templatePath, m_panel, m_host.get());

        QCOMPARE(names(m_panel), (QStringList{"P1", "E1", "C1", "CB_OWNER_UR1", "S1"}));
        auto *pageLabel = qobject_cast<QLabel *>(control(m_panel, "P1"));
        QVERIFY(pageLabel);
        // The 64×90 picture comes stretched to the page, at the screen's pixel
        // ratio, once the page is on screen.
        showAndPaint();
        // The label must not stretch the picture itself: the pixmap is already scaled. Its size in
        // pixels divided by the pixel ratio is the page size, so at a ratio of 2 it would hold
        // 1280 x 1806 pixels for 640 x 903.
        QVERIFY(!pageLabel->hasScaledContents());
        QCOMPARE(pageLabel->pixmap().deviceIndependentSize(), QSizeF(640, 903));
        QCOMPARE(pageLabel->pixmap().devicePixelRatio(), pageLabel->devicePixelRatioF());
        QCOMPARE(pageLabel->geometry(), QRect(0, 0, 640, 903));
        // The panel takes its height from the page, as the view has nothing that reaches further
        // down.
        QCOMPARE(m_panel->height(), 903);
        QCOMPARE(controlTag(pageLabel), 1);

        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E1"));
        QVERIFY(edit);
        QCOMPARE(controlTag(edit), 101121);
        QCOMPARE(edit->geometry(), QRect(120, 200, 150, 21));
        QCOMPARE(TControlEvents::exitRule(edit), TInputRule::Digit);
        QCOMPARE(edit->font().family(), QStringLiteral("宋体"));
        QCOMPARE(edit->font().pixelSize(), 13);

        auto *combo = qobject_cast<QComboBox *>(control(m_panel, "C1"));
        QVERIFY(combo);
        QVERIFY(!combo->isEditable());
        QCOMPARE(combo->currentText(), QStringLiteral("视"));
        QCOMPARE(combo->count(), 3);

        auto *box = qobject_cast<QCheckBox *>(control(m_panel, "CB_OWNER_UR1"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->text(), QStringLiteral("药品广告审查表"));
        // What is painted counts, not the palette entry: a check box fills
        // from its background role.
        const QImage painted = box->grab().toImage();
        // The sample lies two pixels from the right edge at half height, on the background of the
        // check box and away from its indicator.
        QCOMPARE(QColor(painted.pixel(painted.width() - 2, painted.height() / 2)), QColor(Qt::white));
        // The caption of the check box is registered as a predefined title by the build alone. It
        // counts as one title although nothing has been assigned yet.
        QCOMPARE(titles().PredefinedTitles(), QStringList{QStringLiteral("药品广告审查表")});
        QCOMPARE(titles().TitleCount(), 1);
        QVERIFY(titles().AssignedTitles().isEmpty());

        auto *frame = qobject_cast<TFrameSelPic *>(control(m_panel, "S1"));
        QVERIFY(frame);
        QCOMPARE(frame->geometry(), QRect(40, 500, 380, 240));
        QVERIFY(!m_panel->isHidden());
    }

    void controlsAreVisibleAndTabInTemplateOrder()
    {
        build(viewTemplate(page(element("edit", "A", 101) + element("memo", "B", 102)
                                + element("checkbox", "C", 103, "defaultvalue=\"x\"")
                                + element("edit", "D", 104))));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // isVisible() is true only if every parent is shown too, so the window has to be shown
        // before this loop.
        for (QWidget *w : viewControls(m_panel))
            QVERIFY(w->isVisible());
        QStringList order;
        QWidget *w = control(m_panel, "A");
        for (int i = 0; i < 4; ++i) {
            order.append(w->objectName());
            w = w->nextInFocusChain();
            // The focus chain is a ring through the whole window and also holds the inner parts of
            // controls. Widgets that are not view controls are stepped over, and since A is itself
            // in the ring, the loop ends.
            while (!viewControls(m_panel).contains(w))
                w = w->nextInFocusChain();
        }
        QCOMPARE(order, (QStringList{"A", "B", "C", "D"}));
    }

    // Real Tab presses: a memo, a date picker and the picture frame pass the
    // focus on instead of keeping it for tabs or date sections.
    void tabKeyWalksTheInputControlsInTemplateOrder()
    {
        build(viewTemplate(page(element("edit", "A", 101) + element("memo", "B", 102)
                                + element("datetimepicker", "T", 103) + element("label", "L", 104)
                                + element("selpic", "S", 105) + element("checkbox", "C", 106)
                                + element("edit", "D", 107))));
        m_window->show();
        // Keyboard focus needs an active window; being exposed on screen is not enough for the key
        // presses below.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        control(m_panel, "A")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control(m_panel, "A")->hasFocus());
        QStringList order;
        // Seven presses go once round: the picture frame takes two stops, its path field and its
        // button, the label takes none, and the last press comes back to A.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(order, (QStringList{"B", "T", "LEPicPath", "SpeedButton1", "C", "D", "A"}));
        // A memo that kept the key would now hold a tab character, even if the focus had moved on
        // later.
        QCOMPARE(qobject_cast<TMemo *>(control(m_panel, "B"))->toPlainText(), QString());
    }

    // The panel stays hidden while the controls are made, so the view is laid
    // out and painted once.
    void controlsAreCreatedWhileThePanelIsHidden()
    {
        // The window is shown before the build, otherwise the panel could not be visible at any
        // time and the count of zero below would prove nothing.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        struct Watch : QObject {
            QWidget *panel = nullptr;
            int added = 0;
            int addedVisible = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // ChildAdded is sent when a child gets its parent, so the filter sees the panel's
                // state at the moment a widget is attached. Children that are not widgets, such as
                // layouts, are left out.
                if (event->type() == QEvent::ChildAdded
                    && static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
                    ++added;
                    addedVisible += panel->isVisible() ? 1 : 0;
                }
                // Returning false lets the event go on to the panel, so watching does not change
                // the build.
                return false;
            }
        } watch;
        watch.panel = m_panel;
        m_panel->installEventFilter(&watch);
        build(viewTemplate(page(element("edit", "A", 101) + element("memo", "B", 102))));
        m_panel->removeEventFilter(&watch);
        // The page, the edit and the memo make three. The lower limit shows that the filter saw
        // the build at all, and it leaves room for helper widgets.
        QVERIFY(watch.added >= 3);
        QCOMPARE(watch.addedVisible, 0);
        QVERIFY(m_panel->isVisible());
    }

    void emptyOrMissingViewGivesNoControls_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("no view") << QStringLiteral("<root><data/></root>");
        QTest::newRow("empty view") << QStringLiteral("<root><view/></root>");
        QTest::newRow("no data either") << QStringLiteral("<anything/>");
    }

    void emptyOrMissingViewGivesNoControls()
    {
        QFETCH(QString, body);
        build(body);
        QVERIFY(viewControls(m_panel).isEmpty());
        // The window is not shown in this test, so isVisible() would be false in any case.
        // isHidden() tells whether the panel itself was left hidden after the build.
        QVERIFY(!m_panel->isHidden());
    }

    void pagePictureLookup_data()
    {
        QTest::addColumn<QString>("bg");
        QTest::addColumn<bool>("shown");
        // A bare name is looked for beside the template, while a name with a folder is taken as it
        // stands. That is why p2.jpg is found through its path but not by its name alone.
        QTest::newRow("bare name from the template folder") << QStringLiteral("p1.jpg") << true;
        QTest::newRow("name with a folder used unchanged") << QStringLiteral("@pics/p2.jpg") << true;
        QTest::newRow("bare name of the other folder") << QStringLiteral("p2.jpg") << false;
        QTest::newRow("missing file") << QStringLiteral("none.jpg") << false;
        QTest::newRow("no bg") << QString() << false;
    }

    void pagePictureLookup()
    {
        QFETCH(QString, bg);
        QFETCH(bool, shown);
        writeJpeg(m_dir.filePath("p1.jpg"), 20, 30);
        QDir(m_dir.path()).mkpath("pics");
        writeJpeg(m_dir.filePath("pics/p2.jpg"), 20, 30);
        // The @ in the data rows stands for the temporary folder and is replaced before the
        // template is written.
        bg.replace("@", m_dir.path() + "/");
        // Without a name the attribute is left out altogether, which differs from an attribute
        // with no text.
        const QString extra = bg.isEmpty() ? QString() : QStringLiteral("bg=\"%1\"").arg(bg);
        build(viewTemplate(page(QString(), extra)));
        auto *pageLabel = qobject_cast<QLabel *>(control(m_panel, "P1"));
        QVERIFY(pageLabel);
        showAndPaint();
        // A picture that cannot be found is no error: the page is still made and still gives the
        // panel its height, only without a pixmap.
        QCOMPARE(!pageLabel->pixmap().isNull(), shown);
        QCOMPARE(m_panel->height(), 903);
    }

    void unrecognisedKindsCreateNothingButTheirChildrenAreRead()
    {
        // Neither "group" nor "button" is a known kind, and "Edit" fails because kinds are matched
        // with their case. The edit inside the group is still made, so an unknown element is
        // skipped without its children.
        build(viewTemplate(element("group", "G", 5, {}, element("edit", "Inner", 101)
                                                           + element("button", "B", 102))
                           + element("Edit", "Upper", 103)));
        QCOMPARE(names(m_panel), QStringList{"Inner"});
    }

    void levelThreeIsNotRead()
    {
        // The page is level one, L2 on it is level two, and L3 inside L2 is level three, which the
        // builder does not reach.
        build(viewTemplate(page(element("edit", "L2", 101, {}, element("edit", "L3", 102)))));
        QCOMPARE(names(m_panel), (QStringList{"P1", "L2"}));
    }

    void certificateTitlesComeFromTheNameAlone()
    {
        // The name decides, in any letter case and also with text in front of it, and the kind
        // does not: the memo counts like a check box. A default of spaces alone gives no title,
        // but spaces around a title are kept. Two of the four controls therefore count.
        build(viewTemplate(page(element("checkbox", "cb_owner_ur3", 101, "defaultvalue=\" 许可证 \"")
                                + element("checkbox", "CB_OWNER_UR4", 102, "defaultvalue=\"   \"")
                                + element("memo", "xCb_Owner_Ur5", 103, "defaultvalue=\"备忘\"")
                                + element("checkbox", "Other", 104, "defaultvalue=\"不是\""))));
        QCOMPARE(titles().PredefinedTitles(), (QStringList{" 许可证 ", "备忘"}));
        QCOMPARE(titles().TitleCount(), 2);

        // The next build replaces the state.
        build(viewTemplate(QString()));
        // A template without certificate controls must leave no titles behind from the view before
        // it.
        QVERIFY(titles().PredefinedTitles().isEmpty());
        QCOMPARE(titles().TitleCount(), 0);
    }

    void checkValuesAreMatchedExactly_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("rule");
        // Phone and fax share one rule. A word in another letter case or an unknown word gives no
        // rule and no error.
        QTest::newRow("email") << "email" << int(TInputRule::Email);
        QTest::newRow("Email") << "Email" << int(TInputRule::None);
        QTest::newRow("phone") << "phone" << int(TInputRule::Phone);
        QTest::newRow("fax") << "fax" << int(TInputRule::Phone);
        QTest::newRow("zipcode") << "zipcode" << int(TInputRule::ZipCode);
        QTest::newRow("digit") << "digit" << int(TInputRule::Digit);
        QTest::newRow("digits") << "digits" << int(TInputRule::None);
    }

    void checkValuesAreMatchedExactly()
    {
        QFETCH(QString, check);
        QFETCH(int, rule);
        build(viewTemplate(page(element("edit", "E", 101, QStringLiteral("check=\"%1\"").arg(check)))));
        QCOMPARE(int(TControlEvents::exitRule(control(m_panel, "E"))), rule);
    }

    void comboBoxTypingDependsOnCheck_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("editable");
        // Only the exact text "false" locks the list; "False", "true" and a missing attribute all
        // leave the box open for typing.
        QTest::newRow("false") << "check=\"false\"" << false;
        QTest::newRow("False") << "check=\"False\"" << true;
        QTest::newRow("true") << "check=\"true\"" << true;
        QTest::newRow("absent") << QString() << true;
    }

    void comboBoxTypingDependsOnCheck()
    {
        QFETCH(QString, extra);
        QFETCH(bool, editable);
        build(viewTemplate(page(element("combobox", "C", 101, extra + " itemindex=\"1\" items=\"kinds\""))));
        auto *combo = qobject_cast<QComboBox *>(control(m_panel, "C"));
        QCOMPARE(combo->isEditable(), editable);
        // itemindex counts from zero, so 1 picks the second of the three items, whether or not the
        // box can be typed in.
        QCOMPARE(combo->currentText(), QStringLiteral("声"));
    }

    void editableComboBoxesCompleteFromTheirItems()
    {
        build(viewTemplate(page(element("combobox", "C", 101, "itemindex=\"-1\" items=\"en\"")),
                           "<list type=\"en\"><i>Alpha</i><i>Beta</i></list>"));
        auto *combo = qobject_cast<TComboBox *>(control(m_panel, "C"));
        QVERIFY(combo);
        // Completion is set up when the box first gets the focus, so it must be off before and is
        // waited for afterwards.
        QVERIFY(!combo->completesFromItems());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->completesFromItems());
        // Typing "be" finds "Beta" whatever the letter case and adds the rest as a selection. The
        // text becomes "beta" with "ta" selected, so the next key would type over the proposal.
        QTest::keyClicks(combo->lineEdit(), "be");
        QCOMPARE(combo->currentText(), QStringLiteral("beta"));   // what is typed stays as typed
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("ta"));
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    }

    void itemIndexMinusOneSelectsNothing()
    {
        // Each kind shows the missing choice in its own way: the list box has no selected item,
        // the open combo box an empty text, and the locked combo box and the radio group an index
        // of -1.
        const QString list = " itemindex=\"-1\" items=\"kinds\"";
        build(viewTemplate(page(element("listbox", "L", 101, list) + element("combobox", "C", 102, list)
                                + element("combobox", "F", 103, "check=\"false\"" + list)
                                + element("radiogroup", "R", 104, list))));
        QVERIFY(qobject_cast<QListWidget *>(control(m_panel, "L"))->selectedItems().isEmpty());
        QCOMPARE(qobject_cast<QComboBox *>(control(m_panel, "C"))->currentText(), QString());
        QCOMPARE(qobject_cast<QComboBox *>(control(m_panel, "F"))->currentIndex(), -1);
        QCOMPARE(qobject_cast<TRadioGroup *>(control(m_panel, "R"))->itemIndex(), -1);
    }

    void radioGroupShowsItemsSideBySide()
    {
        // Written out by hand because element() fixes the width at 100, and three buttons side by
        // side need more room.
        build(viewTemplate(page(QStringLiteral("<r type=\"radiogroup\" name=\"R\" tag=\"101\" left=\"0\" "
                                               "top=\"0\" width=\"300\" height=\"30\" itemindex=\"2\" "
                                               "items=\"kinds\"/>"))));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *group = qobject_cast<TRadioGroup *>(control(m_panel, "R"));
        QVERIFY(group);
        QCOMPARE(group->title(), QString());
        QCOMPARE(group->columns(), 3);
        const QList<QRadioButton *> buttons = group->buttons();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("视"));
        // The buttons get their places from the layout, so the first comparison waits; once it
        // holds, the others can be read at once.
        QTRY_VERIFY(buttons.at(1)->x() > buttons.at(0)->x());
        QVERIFY(buttons.at(2)->x() > buttons.at(1)->x());
        QCOMPARE(buttons.at(0)->y(), buttons.at(2)->y());
        QCOMPARE(group->itemIndex(), 2);
    }

    void listControlsWithoutItemsGetEmptyLists()
    {
        // A missing items attribute and the name of a list that does not exist both give an empty
        // control. The itemindex of 0 points at nothing there and is still accepted.
        build(viewTemplate(page(element("listbox", "A", 101, "itemindex=\"0\" items=\"kinds\"")
                                + element("listbox", "B", 102, "itemindex=\"0\"")
                                + element("combobox", "C", 103, "itemindex=\"0\" items=\"nothing\""))));
        QCOMPARE(qobject_cast<QListWidget *>(control(m_panel, "A"))->count(), 3);
        QCOMPARE(qobject_cast<QListWidget *>(control(m_panel, "B"))->count(), 0);
        QCOMPARE(qobject_cast<QComboBox *>(control(m_panel, "C"))->count(), 0);
    }

    void itemsKeepEmptyEntriesInOrder()
    {
        // The entries are taken by position and their element names do not matter. The empty
        // second one must stay, or an itemindex behind it would pick the wrong item.
        build(viewTemplate(page(element("listbox", "A", 101, "itemindex=\"0\" items=\"two\"")),
                           "<list type=\"two\"><a>一</a><b/><c>三</c></list>"));
        auto *list = qobject_cast<QListWidget *>(control(m_panel, "A"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), QString());
        QCOMPARE(list->item(2)->text(), QStringLiteral("三"));
    }

    void datePickerDefaults()
    {
        const QDate christmas(2023, 12, 25);
        // The first picker has no default and takes the current date. The second gets its text
        // from DateText::toText(), so the test does not fix a date format of its own.
        build(viewTemplate(page(element("datetimepicker", "Today", 101)
                                + element("datetimepicker", "Fixed", 102,
                                          QStringLiteral("defaultvalue=\"%1\"").arg(DateText::toText(christmas))))));
        auto *today = qobject_cast<TDatePicker *>(control(m_panel, "Today"));
        QVERIFY(today);
        QCOMPARE(today->pickedDate(), QDate::currentDate());
        QVERIFY(today->calendarPopup());
        QCOMPARE(qobject_cast<TDatePicker *>(control(m_panel, "Fixed"))->pickedDate(), christmas);
    }

    void labelsMemosAndEditsTakeTheirDefaults()
    {
        // The line break is written as character references because an XML parser turns a plain
        // line break in an attribute into a space. The memo gives CR LF back as a single newline.
        build(viewTemplate(page(element("label", "L", 2, "defaultvalue=\"申请人\"")
                                + element("memo", "M", 101, "defaultvalue=\"一&#13;&#10;二\"")
                                + element("edit", "E", 102, "defaultvalue=\"默认\""))));
        QCOMPARE(qobject_cast<QLabel *>(control(m_panel, "L"))->text(), QStringLiteral("申请人"));
        auto *memo = qobject_cast<TMemo *>(control(m_panel, "M"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("一\n二"));
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(qobject_cast<QLineEdit *>(control(m_panel, "E"))->text(), QStringLiteral("默认"));

        build(viewTemplate(page(element("label", "Markup", 3, "defaultvalue=\"&lt;b&gt;粗&lt;/b&gt;\""))));
        auto *markup = qobject_cast<QLabel *>(control(m_panel, "Markup"));
        QCOMPARE(markup->text(), QStringLiteral("<b>粗</b>"));
        // With plain text format the tags are shown as characters; the label would otherwise guess
        // rich text and draw the word in bold.
        QCOMPARE(markup->textFormat(), Qt::PlainText);
    }

    void templateInAnotherEncodingLoads()
    {
        const QString path = m_dir.filePath("utf8.xml");
        // writeGbXml() would encode the text as code page 936, so this template is written as raw
        // UTF-8 bytes that match its own declaration.
        writeFile(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><view>%1</view></r>")
                             .arg(element("checkbox", "C", 101, "defaultvalue=\"镕铸\""))
                             .toUtf8());
        LoadView(path, m_panel, m_host.get());
        QCOMPARE(qobject_cast<QCheckBox *>(control(m_panel, "C"))->text(), QStringLiteral("镕铸"));
    }

    void everyChangeReportsToTheHost()
    {
        build(viewTemplate(page(element("edit", "E", 101))));
        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E"));
        // Making the controls and filling in their defaults must not count as a change.
        QVERIFY(!m_host->modified);
        edit->setText("1");
        QVERIFY(m_host->modified);
        QVERIFY(!m_host->pageKeys);
        // One setText() gives exactly one report, although the program made the change and not the
        // user.
        QCOMPARE(m_host->changes, 1);
        edit->setText("12");
        QCOMPARE(m_host->changes, 2);
    }

    void changesOfEveryInputKindMark_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("memo") << "M";
        QTest::newRow("checkbox by the program") << "C";
        QTest::newRow("radiogroup") << "R";
        QTest::newRow("combobox") << "K";
        QTest::newRow("date") << "D";
        QTest::newRow("picture path") << "S";
        QTest::newRow("listbox") << "L";
    }

    void changesOfEveryInputKindMark()
    {
        QFETCH(QString, name);
        const QString list = " itemindex=\"0\" items=\"kinds\"";
        // One template holds every kind, so each row also shows that the presence of the others
        // does not mark the host before the change.
        build(viewTemplate(page(element("memo", "M", 101) + element("checkbox", "C", 102, "defaultvalue=\"c\"")
                                + element("radiogroup", "R", 103, list) + element("combobox", "K", 104, list)
                                + element("datetimepicker", "D", 105) + element("selpic", "S", 106)
                                + element("listbox", "L", 107, list))));
        QVERIFY(!m_host->modified);
        QWidget *w = control(m_panel, name);
        // Each branch makes a real change: index 2 where 0 was chosen by the template, a fixed
        // past date where the picker had the current one. Setting a value that is already there
        // might send no signal and would fail the row for the wrong reason.
        if (auto *memo = qobject_cast<TMemo *>(w))
            memo->setPlainText("x");
        else if (auto *box = qobject_cast<QCheckBox *>(w))
            box->setChecked(true);
        else if (auto *group = qobject_cast<TRadioGroup *>(w))
            group->buttons().at(2)->click();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            QTest::keyClicks(combo->lineEdit(), "z");
        else if (auto *picker = qobject_cast<TDatePicker *>(w))
            picker->setPickedDate(QDate(2020, 1, 2));
        else if (auto *frame = qobject_cast<TFrameSelPic *>(w))
            frame->LEPicPath->setText("/x.jpg");
        else if (auto *listBox = qobject_cast<QListWidget *>(w))
            listBox->setCurrentRow(2);
        QVERIFY(m_host->modified);
    }

    void labelsPagesAndViewsWithoutHostDoNotMark()
    {
        build(viewTemplate(page(element("edit", "E", 101) + element("label", "L", 2))));
        // The reports are sent by hand, since a label and a page have no input of their own. The
        // receiver must look at which control it was given and ignore these two.
        TControlEvents::forPanel(m_panel)->ControlChange(control(m_panel, "L"));
        TControlEvents::forPanel(m_panel)->ControlChange(control(m_panel, "P1"));
        QVERIFY(!m_host->modified);
        QWidget other;
        // This view is loaded without a host. A change in it must neither fail nor reach the host
        // of the other view.
        LoadView(write(QStringLiteral("t.xml"), viewTemplate(page(element("edit", "E", 101)))), &other);
        qobject_cast<QLineEdit *>(control(&other, "E"))->setText("x");
        QVERIFY(!m_host->modified);
    }

    void focusAndPageClicksSetPageKeys()
    {
        auto *outside = new QLineEdit(m_window.get());
        // Placed to the right of the 640 wide page, so the field belongs to the window but not to
        // the view.
        outside->move(700, 0);
        build(viewTemplate(page(element("edit", "E", 101))));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        outside->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(outside->hasFocus());
        QVERIFY(m_host->pageKeys);
        control(m_panel, "E")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!m_host->pageKeys);
        // The point lies on the bare page, well below the edit, which covers 10 to 110 across and
        // 101 to 121 down. The page keys come on although the edit keeps the focus.
        QTest::mouseClick(control(m_panel, "P1"), Qt::LeftButton, {}, QPoint(300, 600));
        QVERIFY(m_host->pageKeys);
        // A click into the field that kept the focus enters it again.
        QTest::mouseClick(control(m_panel, "E"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!m_host->pageKeys);
        // A click into an inactive window brings the focus with the activation.
        QTest::mouseClick(control(m_panel, "P1"), Qt::LeftButton, {}, QPoint(300, 600));
        QVERIFY(m_host->pageKeys);
        outside->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(outside->hasFocus());
        m_host->setPageKeys(true);
        // Only the press is sent, so the button is still down when the focus arrives. This sets
        // the case apart from the last one, where the same focus reason without a button must
        // change nothing.
        QTest::mousePress(control(m_panel, "P1"), Qt::LeftButton, {}, QPoint(300, 600));
        control(m_panel, "E")->setFocus(Qt::ActiveWindowFocusReason);
        QTRY_VERIFY(!m_host->pageKeys);
        QTest::mouseRelease(control(m_panel, "P1"), Qt::LeftButton, {}, QPoint(300, 600));
        // The window coming back without a click leaves the page keys alone.
        outside->setFocus(Qt::TabFocusReason);
        m_host->setPageKeys(true);
        control(m_panel, "E")->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(m_host->pageKeys);
    }

    void badTemplatesFailCleanly_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // These controls are valid and come before the faulty one, so a failure strikes after
        // others have been read. The certificate check box among them would change the titles if a
        // failed build kept its state.
        const QString ok = element("edit", "First", 101) + element("checkbox", "Second", 102)
            + element("checkbox", "CB_OWNER_UR1", 110, "defaultvalue=\"新证书\"");
        auto withPage = [&](const QString &more) { return viewTemplate(page(ok + more)); };
        QTest::newRow("malformed xml") << "<root><view></root>" << "";
        QTest::newRow("tag not a number")
            << withPage("<x type=\"edit\" name=\"X\" tag=\"abc\" left=\"1\" top=\"1\" width=\"1\" height=\"1\"/>")
            << "“abc”不是有效的整数值（元素 <x>（名称“X”） 的属性“tag”）";
        QTest::newRow("left with a fraction")
            << withPage("<x type=\"edit\" name=\"X\" tag=\"101\" left=\"1.5\" top=\"1\" width=\"1\" height=\"1\"/>")
            << "“1.5”不是有效的整数值（元素 <x>（名称“X”） 的属性“left”）";
        // The space in front of the digit makes the number invalid; numbers are not trimmed.
        QTest::newRow("top with spaces")
            << withPage("<x type=\"edit\" name=\"X\" tag=\"101\" left=\"1\" top=\" 1\" width=\"1\" height=\"1\"/>")
            << "属性“top”";
        QTest::newRow("width empty")
            << withPage("<x type=\"edit\" name=\"X\" tag=\"101\" left=\"1\" top=\"1\" width=\"\" height=\"1\"/>")
            << "“”不是有效的整数值（元素 <x>（名称“X”） 的属性“width”）";
        QTest::newRow("height missing")
            << withPage("<x type=\"edit\" name=\"X\" tag=\"101\" left=\"1\" top=\"1\" width=\"1\"/>")
            << "元素 <x>（名称“X”） 缺少属性“height”";
        // 4294967296 is 2 to the power of 32, which would become 0 if its upper bits were dropped.
        QTest::newRow("number beyond 32 bits")
            << withPage("<x type=\"edit\" name=\"X\" tag=\"4294967296\" left=\"1\" top=\"1\" width=\"1\" height=\"1\"/>")
            << "“4294967296”不是有效的整数值";
        QTest::newRow("itemindex missing on a list kind")
            << withPage(element("listbox", "L", 103, "items=\"kinds\"")) << "缺少属性“itemindex”";
        QTest::newRow("itemindex not a number")
            << withPage(element("radiogroup", "R", 103, "itemindex=\"first\"")) << "“first”不是有效的整数值";
        QTest::newRow("name starting with a digit")
            << withPage(element("edit", "1abc", 103)) << "“1abc”不是有效的控件名称";
        QTest::newRow("name with a hyphen")
            << withPage(element("edit", "a-b", 103)) << "“a-b”不是有效的控件名称";
        // Names are compared without their case, so "first" collides with the edit "First".
        QTest::newRow("repeated name, other case")
            << withPage(element("memo", "first", 103)) << "视图中已经有名为“first”的控件";
        QTest::newRow("not a date")
            << withPage(element("datetimepicker", "D", 103, "defaultvalue=\"明天\""))
            << "“明天”不是有效的日期（控件“D”）";
        // Each arg() with a number fills the lowest placeholder left, so the calls below give
        // left, top, width and height in that order.
        const QString sized = QStringLiteral("<x type=\"label\" name=\"X\" tag=\"2\" left=\"%1\" top=\"%2\" "
                                             "width=\"%3\" height=\"%4\"/>");
        // 2147483000 + 1000 is beyond the largest 32-bit int, 2147483647, so the right edge could
        // not be computed. The value has to be refused before any geometry is set.
        QTest::newRow("left beyond the bounds")
            << withPage(sized.arg(2147483000).arg(0).arg(1000).arg(10)) << "元素 <x>（名称“X”） 的属性“left”为 2147483000";
        // One step beyond the lowest position that controlsAtTheBoundsBuild() accepts.
        QTest::newRow("top beyond the bounds")
            << withPage(sized.arg(0).arg(-1000001).arg(10).arg(10)) << "属性“top”为 -1000001";
        QTest::newRow("negative width") << withPage(sized.arg(0).arg(0).arg(-5).arg(10)) << "属性“width”为 -5";
        // The replacement looks for the exact size text that page() writes. If that text changes
        // there, this row would build a normal page and fail to throw.
        QTest::newRow("page of 20000 x 20000")
            << viewTemplate(page(ok).replace("width=\"640\" height=\"903\"", "width=\"20000\" height=\"20000\""))
            << "元素 <p>（名称“P1”） 的属性“width”为 20000，应在 0 到 4000 之间";
        QString crowd;
        // The labels alone reach the limit, and the page with its three controls goes past it.
        // They carry no name, so the check for repeated names cannot fail first.
        for (int i = 0; i < TViewBounds::MaxControls; ++i)
            crowd += QStringLiteral("<l type=\"label\" tag=\"2\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/>");
        QTest::newRow("one control too many") << withPage(crowd) << "视图中的控件超过 5000 个";
        QTest::newRow("list with items outside a page")
            << viewTemplate(page(ok) + element("listbox", "L", 103, "itemindex=\"0\" items=\"kinds\""))
            << "列表控件 <e>（名称“L”） 使用项目列表“kinds”，但不在任何页面上";
    }

    void badTemplatesFailCleanly()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // A size that no template here asks for, so a failed build that had already resized the
        // panel would show.
        m_panel->resize(333, 222);
        // The title state is that of the last view that was built.
        TCertificateTitles before;
        before.addPredefined(QStringLiteral("前一个"));
        // Gives the earlier state one assigned title beside the predefined one, so both lists and
        // the total of two can be compared after the failure.
        before.find(XmlDocument::parse("<DocInfo><Row>1</Row><CertificateTitle>已用</CertificateTitle></DocInfo>").root(),
                    QStringLiteral("Session_DocInfo_file2"));
        TViewBinding::forPanel(m_panel)->data().setCertificates(before);
        // Counted after the binding has been asked for, so that anything it may have attached to
        // the panel is already included.
        const int childrenBefore = int(m_panel->children().size());
        try {
            build(body);
            // Reached only if the build succeeds. Just KelvoError is caught, so an exception of
            // another type fails the test as well.
            QFAIL("the build did not fail");
        } catch (const KelvoError &e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            // Also holds for a row that expects no particular text: the user must be told
            // something.
            QVERIFY(!e.message().isEmpty());
            // A fault of a control names the template it is in.
            if (!expected.isEmpty())
                QVERIFY2(e.message().startsWith(QStringLiteral("视图模板“%1”：").arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("t.xml"))))),
                         qPrintable(e.message()));
        }
        // A failed build must take back the controls it had already made, and leave the titles,
        // the panel size and its visibility as they were.
        QCOMPARE(int(m_panel->children().size()), childrenBefore);
        QVERIFY(viewControls(m_panel).isEmpty());
        QCOMPARE(titles().PredefinedTitles(), QStringList{QStringLiteral("前一个")});
        QCOMPARE(titles().AssignedTitles(), QStringList{QStringLiteral("已用")});
        QCOMPARE(titles().TitleCount(), 2);
        QCOMPARE(m_panel->size(), QSize(333, 222));
        QVERIFY(!m_panel->isHidden());
    }

    void controlsAtTheBoundsBuild()
    {
        const QString far = QStringLiteral("<x type=\"label\" name=\"Far\" tag=\"2\" left=\"1000000\" top=\"-1000000\" "
                                           "width=\"4000\" height=\"4000\"/>");
        build(viewTemplate(page(far)));
        // The limits themselves are allowed: one million either way for a position and 4000 for a
        // size.
        QCOMPARE(control(m_panel, "Far")->geometry(), QRect(1000000, -1000000, 4000, 4000));
        // The panel reaches to the right edge of the farthest control: 1000000 + 4000 = 1004000.
        QCOMPARE(m_panel->width(), 1004000);
    }

    void missingTemplateFails()
    {
        // A missing file gives the same type of exception as a faulty template, so callers need to
        // catch only one.
        QVERIFY_THROWS_EXCEPTION(KelvoError, LoadView(m_dir.filePath("absent.xml"), m_panel, m_host.get()));
        QVERIFY(viewControls(m_panel).isEmpty());
    }

    void editTypingIsLimitedToHundredBytes()
    {
        build(viewTemplate(page(element("edit", "E", 101))));
        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E"));
        typeText(edit, QString(60, QChar(0x4E2D)));   // 中, two bytes each
        // Sixty characters would take 120 bytes; typing stops after the fiftieth, at exactly 100.
        QCOMPARE(edit->text(), QString(50, QChar(0x4E2D)));
        edit->clear();
        typeText(edit, QString(99, QLatin1Char('a')) + QStringLiteral("中b"));
        // After 99 bytes the Chinese character needs two and is refused whole, but the b that
        // follows needs one and still fits. A refused key does not block the next.
        QCOMPARE(edit->text(), QString(99, QLatin1Char('a')) + QLatin1Char('b'));
    }

    void programTextIsNotCutAndCanBeShortened()
    {
        build(viewTemplate(page(element("edit", "E", 101, "defaultvalue=\"" + QString(60, QChar(0x4E2D)) + "\""))));
        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E"));
        // Sixty characters are 120 bytes, yet the default is kept in full: the limit binds the
        // user's input and not text set by the program.
        QCOMPARE(edit->text().size(), 60);
        edit->setText(QString(70, QChar(0x6587)));
        QCOMPARE(edit->text().size(), 70);
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // 69 characters are 138 bytes and still over the limit. Deleting must be allowed all the
        // same, or the user could not get back under it; the x typed next makes the text longer
        // and is refused.
        QCOMPARE(edit->text().size(), 69);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->text().size(), 69);
    }

    // A text the program put in (a data file in another encoding) may hold a
    // character GB2312 lacks: the user still edits around it, and the checks
    // stay in force.
    void editsStayCheckedAfterProgramText()
    {
        build(viewTemplate(page(element("edit", "E", 101) + element("edit", "F", 102))));
        auto *fresh = qobject_cast<QLineEdit *>(control(m_panel, "F"));
        QGuiApplication::clipboard()->setText(QString(101, QLatin1Char('a')));
        fresh->paste();
        // One of the 101 characters is dropped, so a paste is cut at the limit and not refused as
        // a whole.
        QCOMPARE(fresh->text(), QString(100, QLatin1Char('a')));

        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E"));
        const QString hangul = QStringLiteral("한");
        edit->setText("ab" + hangul + "cd");
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), "ab" + hangul + "c");
        typeText(edit, "x" + hangul + "y");
        // The same character is refused when typed but stays where the program put it, and the
        // letters typed around it are accepted.
        QCOMPARE(edit->text(), "ab" + hangul + "cxy");
        typeText(edit, QString(120, QLatin1Char('z')));
        // Measured in bytes because the text still holds the character from the program, so its
        // length in characters need not be 100.
        QCOMPARE(TextCodec::byteLength(edit->text()), 100);
    }

    void pastingKeepsWhatFitsAndCanBeStored_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        const QString a99(99, QLatin1Char('a'));
        QTest::newRow("too long") << QString() << 0 << QString(120, QLatin1Char('x')) << QString(100, QLatin1Char('x'));
        // Only the character that cannot be stored is left out; the text on both sides of it joins
        // up.
        QTest::newRow("one character the code page lacks")
            << QString() << 0 << QStringLiteral("国产ñ药品") << QStringLiteral("国产药品");
        // The emoji is two UTF-16 units, and both must go. The remaining xy lands at the cursor
        // between a and b.
        QTest::newRow("emoji") << QStringLiteral("ab") << 1 << QStringLiteral("x\U0001F600y") << QStringLiteral("axyb");
        // Unlike typing, a paste ends at the first character that does not fit: the b behind it is
        // dropped too, although one byte is still free.
        QTest::newRow("a Chinese character where one byte is left")
            << a99 << 99 << QStringLiteral("中b") << a99;
        // 98 bytes leave room for two, so x and y go in at position 49 and z is lost. The text
        // behind the cursor is not pushed out.
        QTest::newRow("into the middle, cut to fit")
            << QString(98, QLatin1Char('a')) << 49 << QStringLiteral("xyz") << QString(49, QLatin1Char('a')) + "xy"
                   + QString(49, QLatin1Char('a'));
        QTest::newRow("nothing fits") << QString(100, QLatin1Char('a')) << 50 << QStringLiteral("x")
                                      << QString(100, QLatin1Char('a'));
    }

    void pastingKeepsWhatFitsAndCanBeStored()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        build(viewTemplate(page(element("edit", "E", 101))));
        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E"));
        // The start text is typed and not set, so it has passed the same checks and is within the
        // limit.
        typeText(edit, start);
        edit->setCursorPosition(cursor);
        QGuiApplication::clipboard()->setText(pasted);
        edit->paste();
        QTEST(edit->text(), "expected");
        QVERIFY(TextCodec::byteLength(edit->text()) <= 100);
        // The edit still checks what comes next.
        typeText(edit, QStringLiteral("\U0001F600"));
        // The emoji must be refused even where there is room left, which shows that the checks
        // survive a paste.
        QTEST(edit->text(), "expected");
    }

    void memoRefusesWholeCharactersItCannotStore()
    {
        build(viewTemplate(page(element("memo", "M", 101))));
        auto *memo = qobject_cast<TMemo *>(control(m_panel, "M"));
        // The emoji arrives as a pair of UTF-16 units. Refusing just one of them would leave half
        // a character in the memo.
        typeText(memo, QStringLiteral("a\U0001F600b\u4DAEc"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("abc"));
    }

    void unstorableCharactersAreRefused()
    {
        build(viewTemplate(page(element("edit", "E", 101) + element("memo", "M", 102)
                                + element("combobox", "C", 103, "itemindex=\"-1\""))));
        const QString hangul = QStringLiteral("한");
        auto *edit = qobject_cast<QLineEdit *>(control(m_panel, "E"));
        typeText(edit, "a" + hangul + "b");
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        // insert() acts like input by the user and is filtered, whereas setText() in the tests
        // above is not.
        edit->insert(hangul + "中");
        QCOMPARE(edit->text(), QStringLiteral("ab中"));

        auto *memo = qobject_cast<TMemo *>(control(m_panel, "M"));
        typeText(memo, "a" + hangul + "b");
        QCOMPARE(memo->toPlainText(), QStringLiteral("ab"));
        QGuiApplication::clipboard()->setText(hangul + QStringLiteral("中😀文"));
        memo->paste();
        // Two characters of the paste are dropped, one at its start and one in the middle, and the
        // rest is added behind the typed text.
        QCOMPARE(memo->toPlainText(), QStringLiteral("ab中文"));

        auto *combo = qobject_cast<QComboBox *>(control(m_panel, "C"));
        // The keys go to the line edit inside the combo box, which exists because the template
        // sets no check attribute.
        typeText(combo->lineEdit(), "a" + hangul + "b");
        QCOMPARE(combo->currentText(), QStringLiteral("ab"));
    }
};

KELVO_REGISTER_TEST(TestViewBuilder)
#include "TestViewBuilder.moc"
