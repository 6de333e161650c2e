/*
 * Drives the options dialog through the real main window and checks the effects on the settings
 * files, the folder tree and new documents. Each test starts the window, then hands runOptions() a
 * driver that fills in the dialog, clicks a button and returns the result; the checks after it
 * look at what was left behind. Files that the window should find at its start are written before
 * startMain(). The installation, the dialog script and the window are shared members, but init()
 * and cleanup() renew them around each test and each table row.
 */
#include "FilePlaces.h"
#include "IniFile.h"
#include "OptionsTestSupport.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TFrmOptions.h"
#include "TFrmSelectDir.h"
#include "TFileTreeModel.h"
#include "TTreeRootProxy.h"
#include "TestRegistry.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

// The options sequence end to end: the main window's "设置" command, the
// dialog answered through the dialog seam, and what lands in config.ini,
// Kelvo.ini, the data-file tree and the next new documents.
class TestOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() by their names, before and after each test function, and
    // once more for each row of a table.
    void init();
    void cleanup();
    void layoutAndTexts();
    void okWritesSettingsAndDetails();
    void newDocumentsOfBothKindsStartWithTheDetails();
    void newRootNameKeepsTheTree();
    void systemPageRefusals_data();
    void systemPageRefusals();
    void cancelWritesNothing();
    void unmappedFieldsShareTheNullKey();
    void leavingAField_data();
    void leavingAField();
    void okChecksTheFieldBeingLeft();
    void cancelLeavesWithoutAWord();
    void unstorableTextIsNeverWritten();
    void browsePutsTheFolderWithSeparator();
    void readOnlyInstallationKeepsTheDetailsPerUser();

private:
    // Kept apart from init() so that a test can first prepare the files or places the window reads
    // as it starts.
    void startMain();
    // Runs "设置" with the driver answering the dialog.
    void runOptions(const std::function<int(TFrmOptions *)> &driver);
    static QLineEdit *edit(TFrmOptions *dialog, const char *name);
    static QLineEdit *field(TFrmChild *child, const char *name);
    QString information(const QString &key) const;
    void showAndActivate(TFrmOptions *dialog);

    // Declared in order of dependence: members are destroyed in reverse, so the window goes before
    // the script and the installation it uses.
    std::unique_ptr<InstallationTree> m_install;
    std::unique_ptr<DialogScript> m_seam;
    std::unique_ptr<TFrmMain> m_main;
};

void TestOptionsDialog::init()
{
    m_install = std::make_unique<InstallationTree>(InstallationTree::Shipped);
    m_seam = std::make_unique<DialogScript>();
}

void TestOptionsDialog::cleanup()
{
    // The window is closed while the dialog script is still there to answer and the installation
    // files still exist.
    MainWindowRun::close(m_main);
    m_seam.reset();
    m_install.reset();
}

void TestOptionsDialog::startMain()
{
    m_main = MainWindowRun::show(*m_install, QSize(1000, 700), true);
    // Forgets what was asked during the start, so that later checks of the messages see only what
    // the options sequence caused.
    m_seam->clear();
}

void TestOptionsDialog::runOptions(const std::function<int(TFrmOptions *)> &driver)
{
    bool driven = false;
    // The handler refers to locals of this call, so it has to run while trigger() is under way.
    // trigger() returns only after the dialog has been answered, which is why the results can be
    // checked straight after it.
    m_seam->handleModal([&driver, &driven](QDialog *modal) {
        auto *dialog = qobject_cast<TFrmOptions *>(modal);
        // A different dialog is turned down without calling the driver; driven then stays false
        // and the test fails below.
        if (!dialog)
            return int(QDialog::Rejected);
        driven = true;
        return driver(dialog);
    });
    QVERIFY(m_main->Options->isEnabled());
    m_main->Options->trigger();
    // Without this check a dialog that never opened would skip the driver, and with it all the
    // checks inside it, unnoticed.
    QVERIFY(driven);
}

QLineEdit *TestOptionsDialog::edit(TFrmOptions *dialog, const char *name)
{
    auto *found = dialog->findChild<QLineEdit *>(QLatin1String(name));
    // A wrong name ends the whole test program with that name in the output. QVERIFY cannot be
    // used here, because on failure it leaves the function with a plain return, and this one must
    // return a pointer.
    if (!found)
        qFatal("no edit %s", name);
    return found;
}

QLineEdit *TestOptionsDialog::field(TFrmChild *child, const char *name)
{
    // Searches only the panel of the given document, since each open document has fields of the
    // same names.
    auto *found = child->Panel->findChild<QLineEdit *>(QLatin1String(name));
    if (!found)
        qFatal("no view field %s", name);
    return found;
}

QString TestOptionsDialog::information(const QString &key) const
{
    // A new IniFile for each call reads what is on disk now, not what an earlier object had
    // loaded. It is always the installation's file; a test with per-user places must open its own
    // copy.
    return IniFile(m_install->configIni()).readString(QStringLiteral("information"), key);
}

void TestOptionsDialog::showAndActivate(TFrmOptions *dialog)
{
    // Needed before a test about focus: a widget has the focus only in the active window, and
    // activation comes from the window system with a delay. The drivers that only set texts and
    // call click() do without it.
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

void TestOptionsDialog::layoutAndTexts()
{
    startMain();
    runOptions([](TFrmOptions *dialog) {
        // On failure QCOMPARE and QVERIFY leave the enclosing function with a plain return, which
        // a driver returning int does not allow. The inner void lambda takes that return, and the
        // driver still goes on to end the dialog. The other drivers with checks use the same form.
        [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("选项"));
            QCOMPARE(dialog->size(), QSize(449, 296));
            QCOMPARE(dialog->font().pixelSize(), 12);
            QCOMPARE(dialog->PageControl1->count(), 3);
            QCOMPARE(dialog->PageControl1->currentIndex(), 0);
            QCOMPARE(dialog->PageControl1->tabText(0), QStringLiteral("系统"));
            QCOMPARE(dialog->PageControl1->tabText(1), QStringLiteral("广告主信息"));
            QCOMPARE(dialog->PageControl1->tabText(2), QStringLiteral("申请单位信息"));
            QCOMPARE(dialog->GroupBox1->title(), QStringLiteral("广告文件保存位置"));
            QCOMPARE(dialog->GroupBox2->title(), QStringLiteral("最近打开文件列表"));
            QCOMPARE(dialog->GroupBox3->title(), QStringLiteral("广告主"));
            QCOMPARE(dialog->GroupBox4->title(), QStringLiteral("申请单位"));
            QCOMPARE(dialog->SpeedButton1->text(), QStringLiteral("浏览..."));
            QCOMPARE(dialog->SERecentCount->minimum(), 0);
            QCOMPARE(dialog->SERecentCount->maximum(), 10);
            QCOMPARE(dialog->BitBtn1->text(), QStringLiteral("确定"));
            QVERIFY(dialog->BitBtn1->isDefault());
            QCOMPARE(dialog->BitBtn2->text(), QStringLiteral("取消"));
            // Each page's labels top to bottom, every label left of its edit.
            const QStringList owner = {"广告主:", "法定代表人:", "地址:", "邮政编码:", "电话:", "E-Mail:", "传真:"};
            const QStringList unit = {"申请单位:", "法定代表人:", "地址:", "邮政编码:", "电话:", "E-Mail:", "传真:",
                                      "经办人:"};
            for (const auto &[group, expected] : {std::pair{dialog->GroupBox3, owner}, std::pair{dialog->GroupBox4, unit}}) {
                QList<QLineEdit *> edits = group->findChildren<QLineEdit *>();
                // findChildren() gives the edits in the order of the object tree, so they are
                // sorted by height on the page before the labels are compared.
                std::sort(edits.begin(), edits.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
                QStringList labels;
                for (QLineEdit *e : edits) {
                    // Label and edit are paired by object name: LWOwnerName belongs to
                    // LWOwnerNameLabel.
                    auto *label = group->findChild<QLabel *>(e->objectName() + QStringLiteral("Label"));
                    QVERIFY(label && label->buddy() == e);
                    // right() is the last column inside the label: one at x 10 with a width of 60
                    // ends at 69, so an edit at 70 just passes.
                    QVERIFY(label->geometry().right() < e->x());
                    labels << label->text();
                }
                QCOMPARE(labels, expected);
            }
            // 7 fields of the advertiser and 8 of the applicant.
            QCOMPARE(dialog->ApplicantEdits().size(), 15);
        }();
        return int(QDialog::Rejected);
    });
}

void TestOptionsDialog::okWritesSettingsAndDetails()
{
    // Values that differ from what the test later enters, so that both the reading into the dialog
    // and the writing out of it are proved.
    writeFile(m_install->kelvoIni(), gbk(QStringLiteral("[recentfilecount]\r\ncount=7\r\n")));
    IniFile(m_install->configIni()).writeString(QStringLiteral("information"), QStringLiteral("101011"),
                                                QStringLiteral("旧的广告主"));
    startMain();
    const QString folder = m_install->root() + QStringLiteral("申请文件");
    QVERIFY(QDir().mkpath(folder));
    runOptions([this, &folder](TFrmOptions *dialog) {
        [&] {
            QCOMPARE(edit(dialog, "LWOwnerName")->text(), QStringLiteral("旧的广告主"));
            QCOMPARE(dialog->EdtDataPath->text(), m_main->DataFolder());
            QCOMPARE(dialog->LETreeRootName->text(), QStringLiteral("数据文件"));
            QCOMPARE(dialog->SERecentCount->value(), 7);
        }();
        edit(dialog, "LWOwnerName")->setText(QStringLiteral("广州某某医药有限公司"));
        edit(dialog, "LWUnitName")->setText(QStringLiteral("广州某某广告有限公司"));
        edit(dialog, "LWUnitWorkPerson")->setText(QStringLiteral("王小明"));
        dialog->EdtDataPath->setText(folder);
        dialog->LETreeRootName->setText(QStringLiteral("我的申请"));
        dialog->SERecentCount->setValue(4);
        // click() fires the button without moving the focus, so no field is left on the way and
        // only the button's own work is tested.
        dialog->BitBtn1->click();
        return dialog->result();
    });
    QVERIFY(m_seam->texts(Dialogs::Kind::Message).isEmpty());
    QCOMPARE(information(QStringLiteral("101011")), QStringLiteral("广州某某医药有限公司"));
    // One edit in the dialog feeds two keys: the advertiser's name goes to 101011 and 101019, the
    // applicant's to 101001 and 101009.
    QCOMPARE(information(QStringLiteral("101019")), QStringLiteral("广州某某医药有限公司"));
    QCOMPARE(information(QStringLiteral("101001")), QStringLiteral("广州某某广告有限公司"));
    QCOMPARE(information(QStringLiteral("101009")), QStringLiteral("广州某某广告有限公司"));
    QCOMPARE(information(QStringLiteral("101008")), QStringLiteral("王小明"));
    const IniFile settings(m_install->kelvoIni());
    QCOMPARE(settings.readString(QStringLiteral("appcfg"), QStringLiteral("datapath")), folder);
    QCOMPARE(settings.readString(QStringLiteral("appcfg"), QStringLiteral("treerootname")), QStringLiteral("我的申请"));
    // The default of -1 makes a missing entry fail here instead of passing for a count.
    QCOMPARE(settings.readInteger(QStringLiteral("recentfilecount"), QStringLiteral("count"), -1), 4);
    // The running window takes over the new settings at once, without a restart.
    QCOMPARE(m_main->DataFolder(), folder);
    QCOMPARE(m_main->TreeRootName(), QStringLiteral("我的申请"));
    // The tree now shows the new folder under its new caption.
    QCOMPARE(m_main->TreeProxy()->RootFolder(), QDir::cleanPath(folder));
    const QModelIndex top = m_main->TreeProxy()->TopNode();
    QCOMPARE(top.data().toString(), QStringLiteral("我的申请"));
    // The view must still be attached to the proxy after the change of folder; otherwise the
    // checks above would hold for a tree nobody sees.
    QCOMPARE(m_main->STVData->model(), m_main->TreeProxy());
}

void TestOptionsDialog::newDocumentsOfBothKindsStartWithTheDetails()
{
    startMain();
    runOptions([](TFrmOptions *dialog) {
        edit(dialog, "LWOwnerName")->setText(QStringLiteral("北京某某制药有限公司"));
        edit(dialog, "LWOwnerZipcode")->setText(QStringLiteral("100080"));
        edit(dialog, "LWOwnerEMail")->setText(QStringLiteral("ad@example.cn"));
        edit(dialog, "LWUnitName")->setText(QStringLiteral("北京某某广告公司"));
        edit(dialog, "LWUnitPhone")->setText(QStringLiteral("01062345678"));
        edit(dialog, "LWUnitWorkPerson")->setText(QStringLiteral("李四"));
        dialog->BitBtn1->click();
        return dialog->result();
    });
    QCOMPARE(m_main->Kinds().size(), 2);
    // Both kinds are tried because each fills its fields from the same stored details. The texts
    // travel from the dialog through config.ini into the new document.
    for (int kind = 0; kind < 2; ++kind) {
        TFrmChild *child = m_main->Docs().NewDocument(kind);
        QVERIFY(child);
        QCOMPARE(field(child, "EdtOwnerName1")->text(), QStringLiteral("北京某某制药有限公司"));
        // The single name in the dialog appears in both name fields of the document.
        QCOMPARE(field(child, "EdtOwnerName2")->text(), QStringLiteral("北京某某制药有限公司"));
        QCOMPARE(field(child, "EdtOwnerZipCode")->text(), QStringLiteral("100080"));
        QCOMPARE(field(child, "EdtOwnerEmail")->text(), QStringLiteral("ad@example.cn"));
        QCOMPARE(field(child, "EdtUnitName1")->text(), QStringLiteral("北京某某广告公司"));
        QCOMPARE(field(child, "EdtUnitName2")->text(), QStringLiteral("北京某某广告公司"));
        QCOMPARE(field(child, "EdtUnitPhone")->text(), QStringLiteral("01062345678"));
        QCOMPARE(field(child, "EdtUnitWorkPerson")->text(), QStringLiteral("李四"));
        // A detail that was left empty must arrive empty, not with a neighbour's text.
        QCOMPARE(field(child, "EdtUnitFax")->text(), QString());
        // The details filled in count as a change, so a new document is modified from the start.
        QVERIFY(child->Modified());
    }
}

void TestOptionsDialog::newRootNameKeepsTheTree()
{
    startMain();
    // Kept to compare the pointer later: an equal pointer means that the model was not replaced.
    TFileTreeModel *model = m_main->TreeModel();
    QVERIFY(model);
    runOptions([](TFrmOptions *dialog) {
        dialog->LETreeRootName->setText(QStringLiteral("  申请表  "));
        dialog->BitBtn1->click();
        return dialog->result();
    });
    // The same folder: the tree is read again in place, under the new caption, untrimmed.
    QCOMPARE(m_main->TreeModel(), model);
    QCOMPARE(m_main->TreeProxy()->TopNode().data().toString(), QStringLiteral("  申请表  "));
    // Read back through IniFile the name has no surrounding blanks, so the caption in the tree and
    // the one read later differ: "  申请表  " against "申请表".
    QCOMPARE(IniFile(m_install->kelvoIni()).readString(QStringLiteral("appcfg"), QStringLiteral("treerootname")),
             QStringLiteral("申请表"));
}

void TestOptionsDialog::systemPageRefusals_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank folder") << QStringLiteral("   ") << QStringLiteral("数据文件")
                                  << QStringLiteral("请选择广告文件的保存位置!");
    QTest::newRow("missing folder") << QStringLiteral("/nonexistent/申请") << QStringLiteral("数据文件")
                                    << QStringLiteral("广告文件的保存位置不存在，请重新选择！");
    // An empty folder is a sign to the test to leave the field alone. The valid folder then stays
    // in place, and the check of the root name is reached.
    QTest::newRow("blank root name") << QString() << QStringLiteral("  ")
                                     << QStringLiteral("请重新设置树结构根节点名称,该名称不能为空!");
}

void TestOptionsDialog::systemPageRefusals()
{
    QFETCH(QString, folder);
    QFETCH(QString, rootName);
    QFETCH(QString, message);
    startMain();
    const QString dataFolder = m_main->DataFolder();
    // Taken as bytes, so that even a rewrite with equal values but another layout would be
    // noticed.
    const QByteArray settingsBefore = readFile(m_install->kelvoIni());
    runOptions([&](TFrmOptions *dialog) {
        // The row with three blanks is not empty in this sense and is put into the field.
        if (!folder.isEmpty())
            dialog->EdtDataPath->setText(folder);
        dialog->LETreeRootName->setText(rootName);
        // A detail is changed along with the bad setting, to show that the two pages are stored
        // independently and the details come first.
        edit(dialog, "LWOwnerName")->setText(QStringLiteral("上海某某药业"));
        dialog->BitBtn1->click();
        [&] {
            // Exactly one message: the refusal stops at the first fault.
            QCOMPARE(m_seam->texts(Dialogs::Kind::Message), QStringList{message});
            QCOMPARE(m_seam->requests().last().title, QStringLiteral("Velmarin"));
            // Rejected is also the value a dialog starts with, so here it means that "确定" has not
            // accepted the dialog.
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            // The user's input stays in the open dialog.
            QCOMPARE(dialog->LETreeRootName->text(), rootName);
            // The details are kept although the dialog stays open.
            QCOMPARE(information(QStringLiteral("101011")), QStringLiteral("上海某某药业"));
        }();
        // The refused dialog is still open and needs an answer of its own before runOptions() can
        // return.
        dialog->BitBtn2->click();
        return dialog->result();
    });
    // Cancelling afterwards does not take the details back, and both keys of the name have the new
    // text.
    QCOMPARE(information(QStringLiteral("101019")), QStringLiteral("上海某某药业"));
    QCOMPARE(readFile(m_install->kelvoIni()), settingsBefore);
    QCOMPARE(m_main->DataFolder(), dataFolder);
    QCOMPARE(m_main->TreeRootName(), QStringLiteral("数据文件"));
}

void TestOptionsDialog::cancelWritesNothing()
{
    startMain();
    const QByteArray configBefore = readFile(m_install->configIni());
    const QByteArray settingsBefore = readFile(m_install->kelvoIni());
    runOptions([this](TFrmOptions *dialog) {
        // This text is no valid e-mail, zip code or phone number, so the empty message list at the
        // end also proves that cancelling checks nothing.
        for (QLineEdit *e : dialog->ApplicantEdits())
            e->setText(QStringLiteral("不要保存"));
        dialog->EdtDataPath->setText(m_install->root());
        dialog->SERecentCount->setValue(2);
        dialog->BitBtn2->click();
        return dialog->result();
    });
    // The comparison of whole files covers all fields at once, including those under keys this
    // test does not name.
    QCOMPARE(readFile(m_install->configIni()), configBefore);
    QCOMPARE(readFile(m_install->kelvoIni()), settingsBefore);
    QVERIFY(m_seam->texts(Dialogs::Kind::Message).isEmpty());
}

void TestOptionsDialog::unmappedFieldsShareTheNullKey()
{
    // Replaces the whole file, so the two document kinds have to be listed again. OwnerName1 is
    // left out on purpose while OwnerName2 is mapped, and "null" already has a value.
    writeFile(m_install->configIni(),
               gbk(QStringLiteral("[sorter]\r\ncount=2\r\n[sorter1]\r\nmenu=药品广告\r\npath=dda/drug.xml\r\next=.dda\r\n"
                                    "[sorter2]\r\nmenu=医疗器械广告\r\npath=dma/device.xml\r\next=.dma\r\n"
                                    "[information]\r\nOwnerName2=101019\r\nUnitWorkPerson=101008\r\n"
                                    "null=共用的值\r\n")));
    startMain();
    runOptions([](TFrmOptions *dialog) {
        [&] {
            // The dialog reads a name through its first key. OwnerName1 is missing, so the value
            // of "null" shows here, just as in the unmapped fax.
            QCOMPARE(edit(dialog, "LWOwnerName")->text(), QStringLiteral("共用的值"));
            QCOMPARE(edit(dialog, "LWUnitFax")->text(), QStringLiteral("共用的值"));
            // Mapped to 101008, which has no value yet: a mapped field stays empty and does not
            // fall back to "null".
            QCOMPARE(edit(dialog, "LWUnitWorkPerson")->text(), QString());
        }();
        edit(dialog, "LWOwnerName")->setText(QStringLiteral("甲公司"));
        edit(dialog, "LWUnitFax")->setText(QStringLiteral("01087654321"));
        edit(dialog, "LWUnitWorkPerson")->setText(QStringLiteral("张三"));
        dialog->BitBtn1->click();
        return dialog->result();
    });
    // The second key of the name is written although the first has no mapping.
    QCOMPARE(information(QStringLiteral("101019")), QStringLiteral("甲公司"));
    QCOMPARE(information(QStringLiteral("101008")), QStringLiteral("张三"));
    // The last unmapped field of the table is the fax.
    QCOMPARE(information(QStringLiteral("null")), QStringLiteral("01087654321"));
    // "null" is no field number: the name's first control stays empty.
    TFrmChild *child = m_main->Docs().NewDocument(0);
    QCOMPARE(field(child, "EdtOwnerName1")->text(), QString());
    QCOMPARE(field(child, "EdtOwnerName2")->text(), QStringLiteral("甲公司"));
    QCOMPARE(field(child, "EdtUnitWorkPerson")->text(), QStringLiteral("张三"));
}

void TestOptionsDialog::leavingAField_data()
{
    // The object name of the edit to leave. Case matters: the two zip fields are spelled
    // LWOwnerZipcode and LWUnitZipCode, and edit() ends the program on a name it cannot find.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("advertiser e-mail without dot") << "LWOwnerEMail" << "info@example"
                                                   << "电子邮件格式不合法，请重新输入!\n电子邮件地址须含有“@”和“.”，例如 name@example.com。";
    QTest::newRow("applicant e-mail too long") << "LWUnitEMail" << QString(101, QLatin1Char('a')) << "电子邮件过长!\n电子邮件地址最多100个字节（一个汉字计2个字节）。";
    QTest::newRow("applicant zip with a letter") << "LWUnitZipCode" << "10008a"
                                                 << "邮政编码不合法,包含非法字符,只能包含数字0至9!\n邮政编码为6位数字0至9，例如 100032。";
    QTest::newRow("applicant zip too short") << "LWUnitZipCode" << "10008" << "邮政编码长度不合法,只能是6位!\n邮政编码为6位数字，例如 100032。";
    QTest::newRow("advertiser zip too short") << "LWOwnerZipcode" << "1000" << "邮政编码长度不合法,只能是6位!\n邮政编码为6位数字，例如 100032。";
    QTest::newRow("fax with a dash") << "LWOwnerFax" << "010-1234567" << "号码包含非法字符，只能输入数字。请重新输入！\n电话和传真号码为8至11位数字，不含“-”、空格和括号，例如 01085551234。";
    // A field without a rule of form is still checked for characters that cannot be stored, as
    // soon as it is left.
    QTest::newRow("address the code page lacks") << "LWUnitAddress" << QStringLiteral("路\U0001F3E0")
                                                 << QStringLiteral("“地址”中的字符“\U0001F3E0”无法保存，请改用其他字符!");
    QTest::newRow("good e-mail") << "LWUnitEMail" << "info@example.cn" << QString();
    // Emptying a field is allowed, so the user can always get out of it.
    QTest::newRow("emptied zip") << "LWUnitZipCode" << QString() << QString();
    QTest::newRow("unchecked field") << "LWUnitLawPerson" << "a-1" << QString();
}

void TestOptionsDialog::leavingAField()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, message);
    startMain();
    runOptions([&](TFrmOptions *dialog) {
        [&] {
            showAndActivate(dialog);
            QLineEdit *e = edit(dialog, qPrintable(name));
            // The edit sits in a group box, and that on the page, hence two steps up. The page
            // must be in front first, because a hidden widget cannot take the focus.
            dialog->PageControl1->setCurrentWidget(e->parentWidget()->parentWidget());
            e->setFocus();
            QTRY_VERIFY(e->hasFocus());
            e->setText(text);
            // Tab moves the focus on, and losing it is what starts the check.
            QTest::keyClick(e, Qt::Key_Tab);
            if (message.isEmpty()) {
                QTRY_VERIFY(!e->hasFocus());
                QVERIFY(m_seam->texts(Dialogs::Kind::Message).isEmpty());
            } else {
                QCOMPARE(m_seam->texts(Dialogs::Kind::Message), QStringList{message});
                // The focus may come back only after further events have been handled, so the test
                // waits for it instead of looking once.
                QTRY_VERIFY(e->hasFocus());
                QCOMPARE(e->text(), text);
            }
        }();
        // Closes the dialog even with the refused text still in the field.
        dialog->BitBtn2->click();
        return dialog->result();
    });
}

void TestOptionsDialog::okChecksTheFieldBeingLeft()
{
    startMain();
    const QByteArray configBefore = readFile(m_install->configIni());
    runOptions([&](TFrmOptions *dialog) {
        [&] {
            showAndActivate(dialog);
            dialog->PageControl1->setCurrentIndex(2);
            QLineEdit *mail = edit(dialog, "LWUnitEMail");
            mail->setFocus();
            QTRY_VERIFY(mail->hasFocus());
            mail->setText(QStringLiteral("nobody"));
            // A real press on the button takes the focus from the field, unlike click(), so
            // leaving the field and "确定" come together. One message is expected for both, and
            // nothing may be written.
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
            QCOMPARE(m_seam->texts(Dialogs::Kind::Message), QStringList{QStringLiteral("电子邮件格式不合法，请重新输入!\n电子邮件地址须含有“@”和“.”，例如 name@example.com。")});
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QTRY_VERIFY(mail->hasFocus());
            QCOMPARE(readFile(m_install->configIni()), configBefore);
            // Corrected, "确定" goes through.
            mail->setText(QStringLiteral("nobody@example.cn"));
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        }();
        return dialog->result();
    });
    // Still the one message from the first attempt: the corrected address caused no second one.
    QCOMPARE(m_seam->texts(Dialogs::Kind::Message).size(), 1);
    QCOMPARE(information(QStringLiteral("101007")), QStringLiteral("nobody@example.cn"));
}

void TestOptionsDialog::cancelLeavesWithoutAWord()
{
    startMain();
    runOptions([&](TFrmOptions *dialog) {
        [&] {
            showAndActivate(dialog);
            dialog->PageControl1->setCurrentIndex(1);
            QLineEdit *zip = edit(dialog, "LWOwnerZipcode");
            zip->setFocus();
            QTRY_VERIFY(zip->hasFocus());
            // Two digits are a wrong zip code and would bring up a message if the focus went
            // anywhere but to "取消".
            zip->setText(QStringLiteral("12"));
            QTest::mouseClick(dialog->BitBtn2, Qt::LeftButton);
        }();
        return dialog->result();
    });
    QVERIFY(m_seam->texts(Dialogs::Kind::Message).isEmpty());
}

void TestOptionsDialog::unstorableTextIsNeverWritten()
{
    startMain();
    const QByteArray configBefore = readFile(m_install->configIni());
    runOptions([&](TFrmOptions *dialog) {
        // A storable text next to the bad one: the unchanged file below shows that all texts are
        // checked before the first is written.
        edit(dialog, "LWOwnerName")->setText(QStringLiteral("好公司"));
        edit(dialog, "LWOwnerAddress")->setText(QStringLiteral("北京\U0001F600路"));
        dialog->BitBtn1->click();
        [&] {
            QCOMPARE(m_seam->texts(Dialogs::Kind::Message),
                     QStringList{QStringLiteral("“地址”中的字符“\U0001F600”无法保存，请改用其他字符!")});
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            // The dialog opens on page 0, so it has turned to the page of the field at fault by
            // itself.
            QCOMPARE(dialog->PageControl1->currentIndex(), 1);
            QCOMPARE(readFile(m_install->configIni()), configBefore);
        }();
        edit(dialog, "LWOwnerAddress")->setText(QStringLiteral("北京路"));
        dialog->BitBtn1->click();
        return dialog->result();
    });
    QCOMPARE(information(QStringLiteral("101013")), QStringLiteral("北京路"));
    // "?" is what a text codec commonly puts in place of a character it cannot encode; none may
    // have reached the file.
    QVERIFY(!readFile(m_install->configIni()).contains('?'));
}

void TestOptionsDialog::browsePutsTheFolderWithSeparator()
{
    startMain();
    const QString chosen = m_install->root() + QStringLiteral("导出");
    QVERIFY(QDir().mkpath(chosen));
    runOptions([&](TFrmOptions *dialog) {
        [&] {
            // The picker opens at the folder the field names; "确定" puts the
            // folder chosen there into the field.
            QString opened;
            // The answer for the picker is set inside the driver, before the click that opens it,
            // because that click returns only when the picker is closed. The second round below
            // needs its own handler for the same reason.
            m_seam->handleModal([&](QDialog *modal) {
                auto *picker = qobject_cast<TFrmSelectDir *>(modal);
                // Read before SelectPath() changes it; this is the folder the picker opened with.
                opened = picker->SelectedPath();
                picker->SelectPath(chosen);
                picker->BtnOK->click();
                return picker->result();
            });
            dialog->SpeedButton1->click();
            QCOMPARE(m_seam->requests().last().dialogName, QStringLiteral("TFrmSelectDir"));
            // Both paths are cleaned first, so a separator at the end makes no difference.
            QCOMPARE(QDir::cleanPath(opened), QDir::cleanPath(m_main->DataFolder()));
            QCOMPARE(dialog->EdtDataPath->text(), chosen + QStringLiteral("/"));
            // "取消" leaves the field as it was.
            m_seam->handleModal([&](QDialog *modal) {
                auto *picker = qobject_cast<TFrmSelectDir *>(modal);
                picker->SelectPath(m_install->root());
                picker->BtnCancel->click();
                return picker->result();
            });
            dialog->SpeedButton1->click();
            QCOMPARE(dialog->EdtDataPath->text(), chosen + QStringLiteral("/"));
        }();
        dialog->BitBtn1->click();
        return dialog->result();
    });
    // The folder is taken over as it stands in the field, with the separator, while the tree's
    // root is kept without it.
    QCOMPARE(m_main->DataFolder(), chosen + QStringLiteral("/"));
    QCOMPARE(m_main->TreeProxy()->RootFolder(), chosen);
}

void TestOptionsDialog::readOnlyInstallationKeepsTheDetailsPerUser()
{
    // The places of an installation the user cannot write.
    QTemporaryDir user;
    QVERIFY(QDir().mkpath(user.filePath(QStringLiteral("config"))));
    // Set before startMain(), so that the window starts with these places already in force.
    FilePlaces::setCurrent(FilePlaces(user.filePath(QStringLiteral("config")), user.filePath(QStringLiteral("data"))));
    const QByteArray installed = readFile(m_install->configIni());
    startMain();
    runOptions([](TFrmOptions *dialog) {
        edit(dialog, "LWUnitName")->setText(QStringLiteral("深圳某某广告有限公司"));
        dialog->BitBtn1->click();
        return dialog->result();
    });
    // information() would read the installation's file, so the user's copy is opened directly
    // here.
    const QString own = user.filePath(QStringLiteral("config/config.ini"));
    QCOMPARE(IniFile(own).readString(QStringLiteral("information"), QStringLiteral("101001")),
             QStringLiteral("深圳某某广告有限公司"));
    // The user's copy keeps the installation's mapping; the installation is untouched.
    QCOMPARE(IniFile(own).readString(QStringLiteral("information"), QStringLiteral("UnitName2")),
             QStringLiteral("101009"));
    QCOMPARE(readFile(m_install->configIni()), installed);
    // The new document must take its details from the user's copy, since the installation's file
    // has none of them.
    TFrmChild *child = m_main->Docs().NewDocument(1);
    QCOMPARE(field(child, "EdtUnitName1")->text(), QStringLiteral("深圳某某广告有限公司"));
    QCOMPARE(field(child, "EdtUnitName2")->text(), QStringLiteral("深圳某某广告有限公司"));
    // New documents start out modified, so the flag is cleared before the window is destroyed with
    // them.
    for (TDocument *document : m_main->Docs().Documents())
        document->SetModified(false);
    // The window goes while its places are still set and the user folder exists; the temporary
    // folder is removed when this method returns.
    m_main.reset();
    // The current places are set through a static call and outlast the objects of this test, so
    // they are put back by hand.
    FilePlaces::setCurrent(FilePlaces());
}

KELVO_REGISTER_TEST(TestOptionsDialog)

#include "TestOptionsDialog.moc"
