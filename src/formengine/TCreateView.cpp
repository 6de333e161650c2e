#include "TCreateView.h"

#include "ControlTag.h"
#include "DateText.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FieldPrefix.h"
#include "KelvoError.h"
#include "TComboBox.h"
#include "TControlEvents.h"
#include "TDatePicker.h"
#include "TFrameSelPic.h"
#include "TGbkValidator.h"
#include "TMemo.h"
#include "TPagePictureCache.h"
#include "TRadioGroup.h"
#include "TViewHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>

namespace {

bool s_rejecting = false;
// The edit whose rule failed last, compared by address only: the flag it
// cleared must not outlive it.
const QObject *s_failedEdit = nullptr;
constexpr const char *kFailWatched = "kelvoFailWatched";

// A document closed with a rejected field in it would otherwise leave Save
// refusing, without a word, in every other document.
void watchFailedEdit(TViewHost *host, QLineEdit *edit)
{
    s_failedEdit = edit;
    if (!host || edit->property(kFailWatched).toBool())
        return;
    edit->setProperty(kFailWatched, true);
    // The host outlives the controls of its view.
    QObject::connect(edit, &QObject::destroyed, [edit, host] {
        if (s_failedEdit != edit)
            return;
        s_failedEdit = nullptr;
        host->setInputValid(true);
    });
}

bool isIdentifier(const QString &name)
{
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// Kinds whose change marks the document modified.
bool marksModified(QWidget *sender)
{
    return qobject_cast<QLineEdit *>(sender) || qobject_cast<QPlainTextEdit *>(sender)
        || qobject_cast<QCheckBox *>(sender) || qobject_cast<TRadioGroup *>(sender)
        || qobject_cast<QComboBox *>(sender) || qobject_cast<TDatePicker *>(sender)
        || qobject_cast<QListWidget *>(sender);
}

// Handlers run from signals, where no error may escape into Qt.
template <typename Handler>
auto guarded(TViewHost *host, QWidget *sender, Handler handler)
{
    return [host, sender, handler] { ErrorGuard::run([&] { handler(host, sender); }); };
}

bool validIndex(int index, int count)
{
    return index >= 0 && index < count;
}

struct RejectingScope {
    RejectingScope() { s_rejecting = true; }
    ~RejectingScope() { s_rejecting = false; }
};

} // namespace

TCreateView::TCreateView(QWidget *panel, TViewHost *host) : m_owner(panel), m_parent(panel), m_host(host)
{
}

bool TCreateView::MakesControl(const QString &type)
{
    static const QStringList types{
        QStringLiteral("page"),     QStringLiteral("edit"),       QStringLiteral("memo"),
        QStringLiteral("checkbox"), QStringLiteral("listbox"),    QStringLiteral("radiogroup"),
        QStringLiteral("combobox"), QStringLiteral("selpic"),     QStringLiteral("datetimepicker"),
        QStringLiteral("label")};
    return types.contains(type);
}

void TCreateView::AddView(const TViewStruct &record)
{
    m_views.append(record);
    ++m_count;
}

void TCreateView::Build()
{
    const bool wasHidden = m_parent->isHidden();
    const QSize oldSize = m_parent->size();
    m_ownsEvents = !m_parent->findChild<TControlEvents *>(QString(), Qt::FindDirectChildrenOnly);
    m_events = TControlEvents::forPanel(m_parent);
    m_events->setHost(m_host);
    m_parent->hide();
    try {
        CreateViews();
    } catch (...) {
        rollBack();
        m_parent->resize(oldSize);
        m_parent->setVisible(!wasHidden);
        throw;
    }
    if (m_right > 0 || m_bottom > 0)
        m_parent->resize(m_right, m_bottom);
    m_parent->show();
}

void TCreateView::rollBack()
{
    for (const QPointer<QWidget> &control : m_created)
        delete control.data();
    m_created.clear();
    if (m_ownsEvents)
        delete m_events;
    m_events = nullptr;
}

void TCreateView::CreateViews()
{
    for (const TViewStruct &record : m_views) {
        const QString &type = record.Type;
        if (type == QLatin1String("page"))
            CreatePage(record);
        else if (type == QLatin1String("edit"))
            CreateEdit(record);
        else if (type == QLatin1String("memo"))
            CreateMemo(record);
        else if (type == QLatin1String("checkbox"))
            CreateCheckBox(record);
        else if (type == QLatin1String("listbox"))
            CreateListBox(record);
        else if (type == QLatin1String("radiogroup"))
            CreateRadioGroup(record);
        else if (type == QLatin1String("combobox"))
            CreateComboBox(record);
        else if (type == QLatin1String("selpic"))
            CreateSelPic(record);
        else if (type == QLatin1String("datetimepicker"))
            CreateDateTimePicker(record);
        else if (type == QLatin1String("label"))
            CreateLabel(record);
    }
}

QFont TCreateView::viewFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("宋体"));
        f.setPixelSize(13);
        return f;
    }();
    return font;
}

QString TCreateView::pictureFile(const QString &folder, const QString &bg)
{
    return QFileInfo(bg).fileName() == bg ? folder + bg : bg;
}

// Names are checked before the control exists, so a bad one leaves nothing behind.
void TCreateView::claimName(const TViewStruct &record)
{
    if (record.Name.isEmpty())
        return;
    if (!isIdentifier(record.Name))
        throw KelvoError(QStringLiteral("“%1”不是有效的控件名称：名称由字母、数字和“_”组成，"
                                        "不以数字开头。")
                             .arg(record.Name));
    const QString key = record.Name.toLower();
    if (m_names.contains(key))
        throw KelvoError(QStringLiteral("视图中已经有名为“%1”的控件。").arg(record.Name));
    m_names.insert(key);
}

void TCreateView::place(QWidget *control, const TViewStruct &record)
{
    m_created.append(control);
    control->setObjectName(record.Name);
    setControlTag(control, record.Tag);
    // Controls inherit the document window's font; set it only where it differs.
    if (control->font() != viewFont())
        control->setFont(viewFont());
    control->setGeometry(record.Left, record.Top, record.Width, record.Height);
    m_right = qMax(m_right, record.Left + record.Width);
    m_bottom = qMax(m_bottom, record.Top + record.Height);
}

// Screen readers announce an input control by its field's label, else by
// its name (a check box without either by its caption).
void TCreateView::nameForAccess(QWidget *control, const TViewStruct &record)
{
    QString name = record.Label.isEmpty() ? record.Name : record.Label;
    if (name.isEmpty() && record.Type == QLatin1String("checkbox"))
        name = record.DefaultValue;
    control->setAccessibleName(name);
}

void TCreateView::watchEnter(QWidget *control)
{
    m_events->watchEnter(control);
}

void TCreateView::CreatePage(const TViewStruct &record)
{
    claimName(record);
    auto *page = new QLabel(m_parent);
    place(page, record);
    if (!record.Bg.isEmpty()) {
        const QString file = pictureFile(m_folder, record.Bg);
        // The picture comes stretched to the page; the documents of a kind share it.
        if (QFileInfo(file).isFile())
            page->setPixmap(TPagePictureCache::picture(file, page->size(), page->devicePixelRatioF(), page));
    }
    m_events->watchPageClick(page);
    m_parent->resize(m_parent->width(), record.Top + record.Height);
}

void TCreateView::CreateEdit(const TViewStruct &record)
{
    claimName(record);
    auto *edit = new QLineEdit(m_parent);
    place(edit, record);
    nameForAccess(edit, record);
    setFieldPrefix(edit, record.Prefix);
    edit->setText(withoutFieldPrefix(record.Prefix, record.DefaultValue));
    edit->setValidator(new TGbkValidator(edit, kEditMaxBytes));
    QObject::connect(edit, &QLineEdit::textChanged, edit, guarded(m_host, edit, &TCreateView::ControlChange));
    watchEnter(edit);
    m_events->watchExitRule(edit, TInputRule::fromCheck(record.Check));
}

void TCreateView::CreateMemo(const TViewStruct &record)
{
    claimName(record);
    auto *memo = new TMemo(m_parent);
    place(memo, record);
    nameForAccess(memo, record);
    memo->setValueText(record.DefaultValue);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, guarded(m_host, memo, &TCreateView::ControlChange));
    watchEnter(memo);
}

void TCreateView::CreateCheckBox(const TViewStruct &record)
{
    claimName(record);
    auto *box = new QCheckBox(record.DefaultValue, m_parent);
    place(box, record);
    nameForAccess(box, record);
    // A check box fills from the button role; the form's boxes are white.
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    QObject::connect(box, &QCheckBox::toggled, box, guarded(m_host, box, &TCreateView::ControlChange));
    watchEnter(box);
}

void TCreateView::CreateListBox(const TViewStruct &record)
{
    claimName(record);
    auto *list = new QListWidget(m_parent);
    place(list, record);
    nameForAccess(list, record);
    list->addItems(record.Items);
    if (validIndex(record.ItemIndex, list->count()))
        list->setCurrentRow(record.ItemIndex);
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     guarded(m_host, list, &TCreateView::ControlChange));
    watchEnter(list);
}

void TCreateView::CreateRadioGroup(const TViewStruct &record)
{
    claimName(record);
    auto *group = new TRadioGroup(record.Items, m_parent);
    place(group, record);
    nameForAccess(group, record);
    group->setItemIndex(record.ItemIndex);
    QObject::connect(group, &TRadioGroup::clicked, group, guarded(m_host, group, &TCreateView::ControlChange));
    watchEnter(group);
    for (QRadioButton *button : group->buttons())
        watchEnter(button);
}

void TCreateView::CreateComboBox(const TViewStruct &record)
{
    claimName(record);
    const bool editable = record.Check != QLatin1String("false");
    auto *combo = new TComboBox(editable, m_parent);
    place(combo, record);
    nameForAccess(combo, record);
    combo->addItems(record.Items);
    combo->setCurrentIndex(validIndex(record.ItemIndex, combo->count()) ? record.ItemIndex : -1);
    QObject::connect(combo, &QComboBox::activated, combo, guarded(m_host, combo, &TCreateView::ControlChange));
    watchEnter(combo);
    if (editable) {
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         guarded(m_host, combo, &TCreateView::ControlChange));
        watchEnter(combo->lineEdit());
    }
}

void TCreateView::CreateSelPic(const TViewStruct &record)
{
    claimName(record);
    auto *frame = new TFrameSelPic(m_parent);
    place(frame, record);
    nameForAccess(frame, record);
    QLineEdit *path = frame->LEPicPath;
    nameForAccess(path, record);
    QObject::connect(path, &QLineEdit::textChanged, path, guarded(m_host, path, &TCreateView::ControlChange));
    watchEnter(path);
}

void TCreateView::CreateDateTimePicker(const TViewStruct &record)
{
    QDate date = QDate::currentDate();
    if (!record.DefaultValue.isEmpty()) {
        date = DateText::fromText(record.DefaultValue);
        if (!date.isValid())
            throw KelvoError(QStringLiteral("“%1”不是有效的日期（控件“%2”）。")
                                 .arg(record.DefaultValue, record.Name));
    }
    claimName(record);
    auto *picker = new TDatePicker(m_parent);
    place(picker, record);
    nameForAccess(picker, record);
    picker->setPickedDate(date);
    QObject::connect(picker, &QDateEdit::dateChanged, picker, guarded(m_host, picker, &TCreateView::ControlChange));
    watchEnter(picker);
}

void TCreateView::CreateLabel(const TViewStruct &record)
{
    claimName(record);
    auto *label = new QLabel(m_parent);
    // Captions are shown as written, also when they look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(record.DefaultValue);
    place(label, record);
}

void TCreateView::ControlChange(TViewHost *host, QWidget *sender)
{
    if (host && marksModified(sender))
        host->viewChanged();
}

void TCreateView::ControlEnter(TViewHost *host, QWidget *)
{
    if (host)
        host->setPageKeys(false);
}

void TCreateView::PageClick(TViewHost *host, QWidget *)
{
    if (host)
        host->setPageKeys(true);
}

void TCreateView::EmailExit(TViewHost *host, QWidget *sender)
{
    runExitRule(host, sender, TInputRule::Email);
}

void TCreateView::PhoneExit(TViewHost *host, QWidget *sender)
{
    runExitRule(host, sender, TInputRule::Phone);
}

void TCreateView::ZipCodeExit(TViewHost *host, QWidget *sender)
{
    runExitRule(host, sender, TInputRule::ZipCode);
}

void TCreateView::DigitExit(TViewHost *host, QWidget *sender)
{
    runExitRule(host, sender, TInputRule::Digit);
}

void TCreateView::runExitRule(TViewHost *host, QWidget *sender, TInputRule::Kind kind)
{
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    if (host)
        host->setInputValid(true);
    const TInputRule::Verdict verdict = TInputRule::check(kind, edit->text(), controlTag(edit));
    if (verdict.accepted) {
        if (s_failedEdit == edit)
            s_failedEdit = nullptr;
        return;
    }
    if (host)
        host->setInputValid(false);
    watchFailedEdit(host, edit);
    const QPointer<QLineEdit> alive(edit);
    RejectingScope rejecting;
    Dialogs::message(verdict.message);
    if (!alive)
        return;
    if (verdict.emptyEdit)
        edit->clear();
    edit->setFocus(Qt::OtherFocusReason);
}

bool TCreateView::ruleRejecting()
{
    return s_rejecting;
}
