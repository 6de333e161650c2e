/*
 * Runs the options dialog, whose two kinds of settings take separate paths. The applicant details
 * are read from and written to the dialog's own ini file, while the data folder, root name and
 * recent-file count come from the session and go back to it only after the dialog is accepted.
 * Execute drives this: construction builds the pages and loads the applicant details, ShowSettings
 * fills in the rest, and BitBtn1Click decides whether to close. An event filter on the line edits
 * checks each field as it is left and shares m_lastField and m_refusing with the button handler
 * and Refuse.
 */
#include "TFrmOptions.h"

#include "Dialogs.h"
#include "FilePlaces.h"
#include "IniFile.h"
#include "TSession.h"
#include "TDialogLook.h"
#include "TFrmMain.h"
#include "TFrmSelectDir.h"
#include "TSysPath.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int ClientWidth = 449;
constexpr int ClientHeight = 296;
// The pitch leaves 3 pixels between edits. Applicant rows start at 20, so an eighth row ends at 20
// + 7 * 23 + 20 = 201, inside the 210-pixel group; a ninth would end at 224, outside it.
constexpr int RowHeight = 23;
constexpr int EditHeight = 20;

QFont dialogFont()
{
    QFont font(QStringLiteral("宋体"));
    // Sized in pixels because the whole layout is: a point size would grow with the screen's DPI
    // and overrun the fixed labels.
    font.setPixelSize(12);
    return font;
}

// On Windows "D:/ads" becomes "D:\ads\", while "D:\" stays as it is. An empty folder would turn
// into a lone separator, so callers must rule that out first.
QString withSeparator(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

} // namespace

TFrmOptions::TFrmOptions(const QString &configIniPath, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_config(std::make_unique<IniFile>(configIniPath))
{
    setObjectName(QStringLiteral("TFrmOptions"));
    setWindowTitle(QStringLiteral("选项"));
    setFont(dialogFont());
    setFixedSize(ClientWidth, ClientHeight);
    // The pages must exist before FormCreate, which finds the applicant edits by their object
    // names.
    CreatePages();
    CreateButtons();
    TDialogLook::centreOnDesktop(this);
    FormCreate();
}

TFrmOptions::~TFrmOptions() = default;

// ---------------------------------------------------------------------------
// Building the dialog

QLineEdit *TFrmOptions::AddLabelledEdit(QWidget *parent, const char *name, const QString &label, int top,
                                        int labelWidth)
{
    auto *caption = new QLabel(label, parent);
    caption->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    caption->setGeometry(12, top + 2, labelWidth, EditHeight - 4);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // With a label width of 76 the edit starts at 92 and is 289 wide, ending at 381 within the
    // 409-pixel group.
    edit->setGeometry(16 + labelWidth, top, 393 - 28 - labelWidth, EditHeight);
    caption->setBuddy(edit);
    edit->installEventFilter(this);
    m_labels.insert(edit, label);
    return edit;
}

void TFrmOptions::CreatePages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, ClientWidth - 16, 249);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("系统"));
    PageControl1->addTab(TabSheet2, QStringLiteral("广告主信息"));
    PageControl1->addTab(TabSheet3, QStringLiteral("申请单位信息"));
    CreateSystemPage();
    GroupBox3 = CreateApplicantPage(TabSheet2, QStringLiteral("广告主"), TApplicantInfo::Page::Owner);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox4 = CreateApplicantPage(TabSheet3, QStringLiteral("申请单位"), TApplicantInfo::Page::Unit);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
}

void TFrmOptions::CreateSystemPage()
{
    GroupBox1 = new QGroupBox(QStringLiteral("广告文件保存位置"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 6, 409, 96);
    EdtDataPath = new QLineEdit(GroupBox1);
    EdtDataPath->setObjectName(QStringLiteral("EdtDataPath"));
    EdtDataPath->setGeometry(16, 24, 300, 21);
    EdtDataPath->installEventFilter(this);
    // This edit has no caption of its own, so messages about it use the group's title. Neither
    // edit on this page gets an entry in m_checks, so leaving one only tests whether its text can
    // be stored.
    m_labels.insert(EdtDataPath, GroupBox1->title());
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("浏览..."));
    SpeedButton1->setGeometry(322, 23, 75, 23);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmOptions::SpeedButton1Click);
    auto *rootLabel = new QLabel(QStringLiteral("根节点名称："), GroupBox1);
    rootLabel->setObjectName(QStringLiteral("LETreeRootNameLabel"));
    rootLabel->setGeometry(16, 62, 84, 16);
    LETreeRootName = new QLineEdit(GroupBox1);
    LETreeRootName->setObjectName(QStringLiteral("LETreeRootName"));
    LETreeRootName->setGeometry(100, 58, 216, 21);
    LETreeRootName->installEventFilter(this);
    rootLabel->setBuddy(LETreeRootName);
    m_labels.insert(LETreeRootName, rootLabel->text());

    GroupBox2 = new QGroupBox(QStringLiteral("最近打开文件列表"), TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 110, 409, 60);
    auto *before = new QLabel(QStringLiteral("列出最近所用文件："), GroupBox2);
    before->setGeometry(16, 27, 110, 16);
    SERecentCount = new QSpinBox(GroupBox2);
    SERecentCount->setObjectName(QStringLiteral("SERecentCount"));
    SERecentCount->setRange(0, 10);
    SERecentCount->setGeometry(128, 23, 50, 21);
    before->setBuddy(SERecentCount);
    auto *after = new QLabel(QStringLiteral("个"), GroupBox2);
    after->setGeometry(184, 27, 20, 16);
}

QGroupBox *TFrmOptions::CreateApplicantPage(QWidget *page, const QString &caption, TApplicantInfo::Page which)
{
    auto *group = new QGroupBox(caption, page);
    group->setGeometry(8, 6, 409, 210);
    // Counts only the fields placed on this page, so skipped ones leave no gap: the third match
    // sits at 20 + 2 * 23 = 66.
    int row = 0;
    for (const TApplicantInfo::Field &field : TApplicantInfo::Fields()) {
        if (field.page != which)
            continue;
        QLineEdit *edit = AddLabelledEdit(group, field.control, field.label, 20 + row * RowHeight, 76);
        m_checks.insert(edit, field.check);
        ++row;
    }
    return group;
}

void TFrmOptions::CreateButtons()
{
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(270, 264, 80, 25);
    // Enter in a line edit presses this button without moving the focus, so no FocusOut check runs
    // first; BitBtn1Click therefore checks the current field itself.
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmOptions::BitBtn1Click);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(361, 264, 80, 25);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmOptions::FormCreate()
{
    // Paired by position with TApplicantInfo::Fields(): the order must match, and every field
    // needs an entry here and an edit created under its control name.
    QList<QLineEdit **> members = {
        &LWOwnerName, &LWOwnerLawperson, &LWOwnerAddress, &LWOwnerZipcode, &LWOwnerPhone, &LWOwnerEMail,
        &LWOwnerFax, &LWUnitName, &LWUnitLawPerson, &LWUnitAddress, &LWUnitZipCode, &LWUnitPhone,
        &LWUnitEMail, &LWUnitFax, &LWUnitWorkPerson,
    };
    const QList<TApplicantInfo::Field> &fields = TApplicantInfo::Fields();
    for (int i = 0; i < fields.size(); ++i) {
        *members[i] = findChild<QLineEdit *>(QLatin1String(fields.at(i).control));
        // Keeps the order of Fields(), on which both the loading below and WriteApplicantInfo
        // rely.
        m_applicantEdits << *members[i];
    }
    PageControl1->setCurrentIndex(0);
    // Details that cannot be read leave the remaining fields empty.
    try {
        for (int i = 0; i < fields.size(); ++i)
            m_applicantEdits.at(i)->setText(TApplicantInfo::Read(*m_config, fields.at(i)));
    } catch (...) {
    }
}

void TFrmOptions::ShowSettings(const QString &dataFolder, const QString &treeRootName, int recentCount)
{
    // Shown, and kept when confirmed, as the system writes folders.
    EdtDataPath->setText(QDir::toNativeSeparators(dataFolder));
    LETreeRootName->setText(treeRootName);
    // The spin box clamps to 0 to 10: a stored count of 15 shows as 10, and confirming then passes
    // 10 to the session.
    SERecentCount->setValue(recentCount);
}

// ---------------------------------------------------------------------------
// Leaving a field

QString TFrmOptions::FieldLabel(QLineEdit *edit) const
{
    return m_labels.value(edit);
}

QString TFrmOptions::FieldMessage(QLineEdit *edit) const
{
    // Storability is tested first, so a text failing both tests gets only that message.
    const QString unstorable = TOptionFieldCheck::Unstorable(FieldLabel(edit), edit->text());
    if (!unstorable.isEmpty())
        return unstorable;
    return TOptionFieldCheck::Check(m_checks.value(edit, TOptionFieldCheck::Kind::None), edit->text());
}

void TFrmOptions::Refuse(QLineEdit *edit, const QString &message)
{
    // The message box and setFocus both move the focus. While this flag is set the event filter
    // ignores such moves; otherwise the refused field would be checked again and raise a second
    // message.
    m_refusing = true;
    Dialogs::message(message);
    // The field may be on a page that is not showing, and a hidden edit cannot take the focus, so
    // its page comes to the front first.
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3}) {
        if (page->isAncestorOf(edit))
            PageControl1->setCurrentWidget(page);
    }
    edit->setFocus(Qt::OtherFocusReason);
    // Set by hand because the filter skips FocusIn during a refusal; a later "确定" then checks this
    // field again.
    m_lastField = edit;
    m_refusing = false;
}

bool TFrmOptions::FieldExit(QLineEdit *edit)
{
    if (!edit)
        return true;
    const QString message = FieldMessage(edit);
    if (message.isEmpty())
        return true;
    Refuse(edit, message);
    return false;
}

// Only watches: events always go on to the base class, so a refused field has lost the focus
// before Refuse gives it back.
bool TFrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || m_refusing)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        m_lastField = edit;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Qt has already switched to the new focus widget when FocusOut arrives, so this is where
        // the focus is going, or null.
        QWidget *next = QApplication::focusWidget();
        // Switching to another window is no leaving; a click on "确定" checks
        // the field itself, and a click on "取消" leaves without a word.
        const bool clickedButton = reason == Qt::MouseFocusReason && (next == BitBtn1 || next == BitBtn2);
        // Tabbing from the folder edit to "浏览..." counts as leaving and is checked, and so does
        // tabbing to "取消", since only mouse clicks on the buttons are exempt. Opening a context
        // menu does not count.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                             && !clickedButton && (!next || isAncestorOf(next));
        // Once a field has passed, "确定" need not check it again; the next edit to gain the focus
        // sets m_lastField anew.
        if (leaving && FieldExit(edit))
            m_lastField = nullptr;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Buttons

bool TFrmOptions::AllTextsStorable()
{
    // Covers fields the user never entered, whose texts came from the files. Stops at the first
    // failure, so one message appears at a time.
    QList<QLineEdit *> edits = {EdtDataPath, LETreeRootName};
    edits << m_applicantEdits;
    for (QLineEdit *edit : edits) {
        const QString message = TOptionFieldCheck::Unstorable(FieldLabel(edit), edit->text());
        if (!message.isEmpty()) {
            Refuse(edit, message);
            return false;
        }
    }
    return true;
}

void TFrmOptions::WriteApplicantInfo()
{
    QStringList texts;
    for (QLineEdit *edit : m_applicantEdits)
        texts << edit->text();
    // A failed write ends the writing without a word, as the profile functions do.
    TApplicantInfo::WriteAll(*m_config, texts);
}

void TFrmOptions::BitBtn1Click()
{
    // The field being left when "确定" was pressed is checked as leaving it would be.
    if (!FieldExit(m_lastField) || !AllTextsStorable())
        return;
    // Holds the first failed condition only. Blanks alone count as empty, yet the texts themselves
    // are passed on untrimmed.
    QString refusal;
    if (EdtDataPath->text().trimmed().isEmpty())
        refusal = QStringLiteral("请选择广告文件的保存位置!");
    else if (!QFileInfo(EdtDataPath->text()).isDir())
        refusal = QStringLiteral("广告文件的保存位置不存在，请重新选择！");
    else if (LETreeRootName->text().trimmed().isEmpty())
        refusal = QStringLiteral("请重新设置树结构根节点名称,该名称不能为空!");
    if (!refusal.isEmpty())
        Dialogs::message(refusal);
    // The applicant details are kept whatever the "系统" page says.
    WriteApplicantInfo();
    // After a refusal the dialog stays open with the applicant details already written, and a
    // later "取消" does not take them back.
    if (refusal.isEmpty())
        accept();
}

void TFrmOptions::SpeedButton1Click()
{
    TFrmSelectDir picker(this);
    // The tree opens at the folder the field names, when it is one.
    picker.SelectPath(EdtDataPath->text());
    if (Dialogs::exec(&picker) != QDialog::Accepted)
        return;
    // The emptiness test keeps withSeparator from turning no selection into a bare separator.
    const QString folder = picker.SelectedPath();
    if (!folder.isEmpty())
        EdtDataPath->setText(withSeparator(folder));
}

// ---------------------------------------------------------------------------
// The options sequence

void TFrmOptions::Execute(TFrmMain &main)
{
    // A read-only installation keeps the applicant details in the user's copy.
    TFrmOptions dialog(FilePlaces::current().userCopy(main.SysPath().ConfigPath + QStringLiteral("config.ini")), &main);
    TSession &session = main.Session();
    dialog.ShowSettings(session.DataFolder(), session.TreeRootName(), session.RecentCount());
    if (Dialogs::exec(&dialog) != QDialog::Accepted)
        return;
    // Reached only on acceptance, when BitBtn1Click has found the folder to exist and the root
    // name not blank; cancelling leaves the session untouched.
    session.SetOptions(dialog.EdtDataPath->text(), dialog.LETreeRootName->text(), dialog.SERecentCount->value());
    main.RefreshTree();
    session.SaveSettings();
}
