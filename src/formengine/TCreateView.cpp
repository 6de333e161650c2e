/*
 * Turns the records of a view template into Qt widgets inside one panel. Records are gathered
 * first; Build then hides the panel, fetches its event handlers and data binding, and walks the
 * records in order, sending each to the creator for its type. A creator checks the name, makes the
 * widget, has it placed and registered, fills in the default, and connects the event handlers its
 * kind needs. The name set, the list of created widgets and the right and bottom extents are
 * shared by all creators. An exception from any of them makes Build delete what was made and
 * restore the panel's size and visibility.
 */
#include "TCreateView.h"

#include "ControlTag.h"
#include "DateText.h"
#include "FieldPrefix.h"
#include "KelvoError.h"
#include "TComboBox.h"
#include "TControlEvents.h"
#include "TDatePicker.h"
#include "TFrameSelPic.h"
#include "TGbkValidator.h"
#include "TMemo.h"
#include "TPagePictureCache.h"
#include "TViewZoom.h"
#include "TRadioGroup.h"
#include "TViewBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>

namespace {

// Accepts ASCII letters, digits and underscores only; letters of other scripts are refused. An
// empty string passes, so the caller has to deal with that case itself.
bool isIdentifier(const QString &name)
{
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // A digit counts from the second character on: "a1" passes, while "1a" fails at i = 0.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

bool validIndex(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

TCreateView::TCreateView(QWidget *panel, TViewHost *host) : m_owner(panel), m_parent(panel), m_host(host)
{
}

bool TCreateView::MakesControl(const QString &type)
{
    // Must name the same types as the chain in CreateViews, otherwise the answer differs from what
    // Build makes. The comparison is case-sensitive in both places.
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
    // isHidden reads the panel's own flag. isVisible would also be false when merely a parent is
    // not shown yet, and a failed build would then hide the panel for good.
    const bool wasHidden = m_parent->isHidden();
    const QSize oldSize = m_parent->size();
    // Asked before forPanel, because afterwards it could no longer be told whether the handlers
    // were there already. Handlers that an earlier build left on the panel must survive a
    // rollback.
    m_ownsEvents = !m_parent->findChild<TControlEvents *>(QString(), Qt::FindDirectChildrenOnly);
    m_events = TControlEvents::forPanel(m_parent);
    m_events->setHost(m_host);
    m_binding = TViewBinding::forPanel(m_parent);
    m_parent->hide();
    try {
        CreateViews();
    } catch (...) {
        rollBack();
        m_parent->resize(oldSize);
        m_parent->setVisible(!wasHidden);
        throw;
    }
    // The extents cover every placed control, so this size replaces the interim heights set by
    // CreatePage. Without any extent, as with an empty template, the panel keeps its size.
    if (m_right > 0 || m_bottom > 0)
        m_parent->resize(m_right, m_bottom);
    m_parent->show();
}

void TCreateView::rollBack()
{
    // A QPointer turns null when its widget is destroyed elsewhere, and deleting null does
    // nothing, so no control is deleted twice.
    for (const QPointer<QWidget> &control : m_created)
        delete control.data();
    m_created.clear();
    if (m_ownsEvents)
        delete m_events;
    m_events = nullptr;
}

void TCreateView::CreateViews()
{
    // Template order is creation order, and Qt stacks later siblings above earlier ones, so a page
    // record has to precede the controls that lie on it. A type that matches no branch is skipped
    // without an error.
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
    // Built on the first call and then shared. QFont needs the application object, so this must
    // not be called during static initialisation.
    static const QFont font = [] {
        QFont f(QStringLiteral("宋体"));
        f.setPixelSize(13);
        return f;
    }();
    return font;
}

QString TCreateView::pictureFile(const QString &folder, const QString &bg)
{
    // A bare file name is looked for in the template's folder, and anything with a directory part
    // is used as it stands. With folder "forms/", "p1.jpg" becomes "forms/p1.jpg", while
    // "img/p1.jpg" stays unchanged. The two strings are simply joined, so the folder needs its
    // trailing separator.
    return QFileInfo(bg).fileName() == bg ? folder + bg : bg;
}

// Names are checked before the control exists, so a bad one leaves nothing behind.
void TCreateView::claimName(const TViewStruct &record)
{
    // Unnamed controls are allowed in any number and never enter the set of names.
    if (record.Name.isEmpty())
        return;
    if (!isIdentifier(record.Name))
        throw KelvoError(QStringLiteral("“%1”不是有效的控件名称：名称由字母、数字和“_”组成，"
                                        "不以数字开头。")
                             .arg(record.Name));
    // Names are compared without regard to case, so "Edit1" and "EDIT1" clash. The control itself
    // still gets the spelling of the record.
    const QString key = record.Name.toLower();
    if (m_names.contains(key))
        throw KelvoError(QStringLiteral("视图中已经有名为“%1”的控件。").arg(record.Name));
    m_names.insert(key);
}

void TCreateView::place(QWidget *control, const TViewStruct &record)
{
    // Recorded before anything else, so that a failure in a later step still finds the control in
    // the list and rollBack deletes it.
    m_created.append(control);
    control->setObjectName(record.Name);
    setControlTag(control, record.Tag);
    // Controls inherit the document window's font; set it only where it differs.
    if (control->font() != viewFont())
        control->setFont(viewFont());
    control->setGeometry(record.Left, record.Top, record.Width, record.Height);
    TViewZoom::rememberPlace(control);
    m_binding->watch(control);
    // The extents only grow: a control at Left 20 with Width 300 raises m_right to at least 320,
    // whatever the order of the records.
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
    QString picture;
    if (!record.Bg.isEmpty()) {
        const QString file = pictureFile(m_folder, record.Bg);
        // The picture comes stretched to the page when the page comes on
        // screen; the documents of a kind share it.
        if (QFileInfo(file).isFile()) {
            TPagePictureCache::showWhenPainted(page, file);
            picture = file;
        }
    }
    // The picture stays empty when the record names none or the file does not exist; the page is
    // registered either way.
    TViewZoom::rememberPage(page, picture);
    m_events->watchPageClick(page);
    // Only the height follows the page here; the width is left for Build, which knows the extents
    // once all controls exist.
    m_parent->resize(m_parent->width(), record.Top + record.Height);
}

void TCreateView::CreateEdit(const TViewStruct &record)
{
    claimName(record);
    auto *edit = new QLineEdit(m_parent);
    place(edit, record);
    nameForAccess(edit, record);
    setFieldPrefix(edit, record.Prefix);
    // The prefix is handed over separately, so it is taken off the default text before that goes
    // into the edit.
    edit->setText(withoutFieldPrefix(record.Prefix, record.DefaultValue));
    edit->setValidator(new TGbkValidator(edit, kEditMaxBytes));
    // Connected after the default text is set. setText emits textChanged, so the other order would
    // report the initial fill as a change by the user. The memo, list, check box and date picker
    // keep the same order.
    m_events->watchChange(edit, edit, &QLineEdit::textChanged);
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
    m_events->watchChange(memo, memo, &QPlainTextEdit::textChanged);
    watchEnter(memo);
}

void TCreateView::CreateCheckBox(const TViewStruct &record)
{
    claimName(record);
    // For this type the record's default value is the caption and not a checked state; the box
    // starts unchecked.
    auto *box = new QCheckBox(record.DefaultValue, m_parent);
    place(box, record);
    nameForAccess(box, record);
    // A check box fills from the button role; the form's boxes are white.
    box->setBackgroundRole(QPalette::Window);
    // Without automatic filling Qt would not paint the background, and the white set below would
    // have no effect.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    m_events->watchChange(box, box, &QCheckBox::toggled);
    watchEnter(box);
}

void TCreateView::CreateListBox(const TViewStruct &record)
{
    claimName(record);
    auto *list = new QListWidget(m_parent);
    place(list, record);
    nameForAccess(list, record);
    list->addItems(record.Items);
    // An index outside the list selects nothing: with three items 0 to 2 are used, while -1 and 3
    // are ignored.
    if (validIndex(record.ItemIndex, list->count()))
        list->setCurrentRow(record.ItemIndex);
    m_events->watchChange(list, list, &QListWidget::itemSelectionChanged);
    watchEnter(list);
}

void TCreateView::CreateRadioGroup(const TViewStruct &record)
{
    claimName(record);
    auto *group = new TRadioGroup(record.Items, m_parent);
    place(group, record);
    nameForAccess(group, record);
    group->setItemIndex(record.ItemIndex);
    m_events->watchChange(group, group, &TRadioGroup::clicked);
    watchEnter(group);
    // The buttons take the focus themselves, so watching the group alone would miss the user
    // entering one of them.
    for (QRadioButton *button : group->buttons())
        watchEnter(button);
}

void TCreateView::CreateComboBox(const TViewStruct &record)
{
    claimName(record);
    // Only the exact text "false" gives a fixed list; an empty Check leaves the combo box
    // editable.
    const bool editable = record.Check != QLatin1String("false");
    auto *combo = new TComboBox(editable, m_parent);
    place(combo, record);
    nameForAccess(combo, record);
    combo->addItems(record.Items);
    // QComboBox selects its first item when items are added to an empty box, so an invalid index
    // has to be set to -1 explicitly to show no choice.
    combo->setCurrentIndex(validIndex(record.ItemIndex, combo->count()) ? record.ItemIndex : -1);
    // QComboBox sends activated only for a choice made by the user, so setting the index in code
    // does not count as a change.
    m_events->watchChange(combo, combo, &QComboBox::activated);
    watchEnter(combo);
    // A QComboBox has a line edit only while it is editable; otherwise lineEdit() returns null.
    // Typed text does not send activated, so it needs its own watch.
    if (editable) {
        m_events->watchChange(combo, combo->lineEdit(), &QLineEdit::textEdited);
        watchEnter(combo->lineEdit());
    }
}

void TCreateView::CreateSelPic(const TViewStruct &record)
{
    claimName(record);
    auto *frame = new TFrameSelPic(m_parent);
    place(frame, record);
    nameForAccess(frame, record);
    // The user works in the path edit inside the frame, so that edit carries the accessible name
    // too, and it is what the change and enter handlers watch.
    QLineEdit *path = frame->LEPicPath;
    nameForAccess(path, record);
    m_events->watchChange(path, path, &QLineEdit::textChanged);
    watchEnter(path);
}

void TCreateView::CreateDateTimePicker(const TViewStruct &record)
{
    // An empty default means today. A default that cannot be read throws here, before the name is
    // claimed or a widget made.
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
    m_events->watchChange(picker, picker, &QDateEdit::dateChanged);
    watchEnter(picker);
}

void TCreateView::CreateLabel(const TViewStruct &record)
{
    // A label takes no input, so it gets neither change nor enter handlers, and no separate
    // accessible name.
    claimName(record);
    auto *label = new QLabel(m_parent);
    // Captions are shown as written, also when they look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(record.DefaultValue);
    place(label, record);
}
