/*
 * Moves values between a panel's controls and the form data behind them. Controls with the same
 * tag form one field, whose value is always worked out from all of them together. A change signal
 * connected by watch leads to readField, which writes that value into the data; showFields goes
 * the other way, with m_paused set while it fills the controls, and then reads them back.
 */
#include "TViewBinding.h"

#include "ControlTag.h"
#include "DataFile.h"
#include "FieldPrefix.h"
#include "TComboBox.h"
#include "TDatePicker.h"
#include "TFormData.h"
#include "TFrameSelPic.h"
#include "TMemo.h"
#include "TRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <optional>

namespace {

// One repaint for the whole view instead of one per control.
class UpdatesPaused {
public:
    // Keeps the state it finds, so a panel whose updates were already off stays off afterwards.
    explicit UpdatesPaused(QWidget *panel) : m_panel(panel), m_enabled(panel->updatesEnabled())
    {
        m_panel->setUpdatesEnabled(false);
    }
    ~UpdatesPaused() { m_panel->setUpdatesEnabled(m_enabled); }
    UpdatesPaused(const UpdatesPaused &) = delete;
    UpdatesPaused &operator=(const UpdatesPaused &) = delete;

private:
    QWidget *m_panel;
    bool m_enabled;
};

// The view's controls by field number, in creation order, once per operation.
struct ControlIndex {
    // Walks the panel once. Controls tagged 7, 3, 7 give tags {7, 3} and two controls under 7; the
    // separate list is needed because a QHash keeps no order. The pointers hold only as long as
    // the controls live.
    explicit ControlIndex(const QWidget *panel)
    {
        const QList<QWidget *> controls = viewControls(panel);
        for (QWidget *control : controls) {
            const int tag = controlTag(control);
            auto found = byTag.find(tag);
            if (found == byTag.end()) {
                tags.append(tag);
                found = byTag.insert(tag, {});
            }
            found->append(control);
        }
    }
    QList<int> tags;
    QHash<int, QList<QWidget *>> byTag;
};

QString selectedListText(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// What one control gives its field; nothing for an unchecked check box, which
// leaves the value the earlier controls gave.
std::optional<QString> contribution(const QWidget *control)
{
    // qobject_cast also matches subclasses, so the special kinds are asked before the general Qt
    // ones, which would otherwise answer for a class derived from them.
    if (auto *frame = qobject_cast<const TFrameSelPic *>(control))
        return frame->picturePath();
    if (auto *picker = qobject_cast<const TDatePicker *>(control))
        return picker->valueText();
    if (auto *memo = qobject_cast<const TMemo *>(control))
        return memo->valueText();
    // The editor separates lines with "\n" and the data with "\r\n"; SetControlValue converts
    // back.
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return fieldPrefix(edit) + edit->text();
    if (auto *combo = qobject_cast<const TComboBox *>(control))
        return combo->valueText();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *box = qobject_cast<const QCheckBox *>(control)) {
        if (box->isChecked())
            return box->text();
        return std::nullopt;
    }
    if (auto *list = qobject_cast<const QListWidget *>(control))
        return selectedListText(list);
    if (auto *group = qobject_cast<const TRadioGroup *>(control))
        return group->selectedText();
    // An unknown kind gives an empty string, which, unlike nullopt, replaces what earlier controls
    // gave.
    return QString();
}

// With boxes "A" and "B" both checked the value is "B"; with only "A" checked it is "A", as "B"
// gives nothing. An empty text does count as given. No controls give an empty value.
QString fieldValue(const QList<QWidget *> &controls)
{
    QString value;
    for (const QWidget *control : controls) {
        if (std::optional<QString> given = contribution(control))
            value = *given;
    }
    return value;
}

// Takes the first item whose text matches exactly; without a match the selection stays as it is.
void setListValue(QListWidget *list, const QString &value)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == value) {
            list->setCurrentRow(i);
            return;
        }
    }
}

} // namespace

// As a direct child of the panel the binding is found by forPanel and deleted with the panel. The
// data exist from the start, so m_data can be dereferenced everywhere.
TViewBinding::TViewBinding(QWidget *panel) : QObject(panel), m_panel(panel), m_data(std::make_shared<TFormData>())
{
    setObjectName(QStringLiteral("TViewBinding"));
}

TViewBinding *TViewBinding::forPanel(QWidget *panel)
{
    if (auto *existing = panel->findChild<TViewBinding *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TViewBinding(panel);
}

// Null is replaced by fresh data to keep m_data non-null. The controls are not touched; showing
// the new data is a separate call.
void TViewBinding::setData(std::shared_ptr<TFormData> data)
{
    m_data = data ? std::move(data) : std::make_shared<TFormData>();
}

// Ignores m_paused, unlike readField, so it can take in a view whose changes were not followed.
void TViewBinding::readView()
{
    const ControlIndex index(m_panel);
    TFormData &data = *m_data;
    data.clearFields();
    for (int tag : index.tags)
        data.setValue(tag, fieldValue(index.byTag.value(tag)));
}

// Reads every control of the field, not just the changed one: unchecking a later box can bring
// back the text of an earlier one.
void TViewBinding::readField(int tag)
{
    if (m_paused)
        return;
    QList<QWidget *> carriers;
    for (QWidget *control : viewControls(m_panel)) {
        if (controlTag(control) == tag)
            carriers.append(control);
    }
    m_data->setValue(tag, fieldValue(carriers));
}

void TViewBinding::watch(QWidget *control)
{
    // The connections end with the control, not with the binding, so a control that outlives the
    // binding must find a null pointer here.
    const QPointer<TViewBinding> self(this);
    // The tag is read once, so it must be set on the control before watch is called.
    const int tag = controlTag(control);
    auto follow = [self, tag] {
        if (self)
            self->readField(tag);
    };
    if (auto *frame = qobject_cast<TFrameSelPic *>(control))
        connect(frame->LEPicPath, &QLineEdit::textChanged, control, follow);
    else if (auto *picker = qobject_cast<TDatePicker *>(control))
        connect(picker, &QDateEdit::dateChanged, control, follow);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        connect(plain, &QPlainTextEdit::textChanged, control, follow);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, control, follow);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Typing can change the text without the index, and two items of equal text change the
        // index without the text. When both signals come, the second read merely repeats the
        // first.
        connect(combo, &QComboBox::currentTextChanged, control, follow);
        connect(combo, &QComboBox::currentIndexChanged, control, follow);
    } else if (auto *box = qobject_cast<QCheckBox *>(control))
        connect(box, &QCheckBox::toggled, control, follow);
    else if (auto *list = qobject_cast<QListWidget *>(control))
        connect(list, &QListWidget::itemSelectionChanged, control, follow);
    else if (auto *group = qobject_cast<TRadioGroup *>(control))
        connect(group, &TRadioGroup::clicked, control, follow);
}

void TViewBinding::showFields(const QList<int> &tags)
{
    const ControlIndex index(m_panel);
    {
        const UpdatesPaused paused(m_panel);
        const bool wasPaused = m_paused;
        // SetControlValue and the change signals both end in readField, which would write
        // half-filled fields into the data. The earlier state is restored below, so a view still
        // being built stays paused.
        m_paused = true;
        for (int tag : tags) {
            const QString value = m_data->value(tag);
            for (QWidget *control : index.byTag.value(tag))
                SetControlValue(control, value);
        }
        m_paused = wasPaused;
    }
    // If a list with "A" selected is given "C", which it lacks, "A" stays selected and goes back
    // into the data.
    for (int tag : tags)
        m_data->setValue(tag, fieldValue(index.byTag.value(tag)));
}

void TViewBinding::showData(const TFormData &source)
{
    // Only fields this data already has are taken over, so the view must have been read in before;
    // other fields of source are dropped.
    for (int tag : source.fields()) {
        if (m_data->hasField(tag))
            m_data->setValue(tag, source.value(tag));
    }
    m_data->setCertificates(source.certificates());
    for (int tag : m_data->fields())
        m_data->setValid(tag, source.isValid(tag));
    showFields(m_data->fields());
}

void TViewBinding::saveTo(const QString &iniPath, const QString &fileName) const
{
    WriteDataFile(iniPath, fileName, *m_data);
}

void TViewBinding::loadFrom(const QString &iniPath, const QString &fileName)
{
    // Only the fields ReadDataFile returns are shown; the other controls are left alone.
    showFields(ReadDataFile(iniPath, fileName, *m_data));
}

namespace {

// Looks on the direct parent only and, unlike forPanel, creates nothing: null without a parent or
// a binding.
TViewBinding *bindingOf(QWidget *control)
{
    QWidget *panel = control->parentWidget();
    return panel ? panel->findChild<TViewBinding *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

// Reads the controls directly, so it works on a panel without a binding and changes no data.
QString GetControlValue(QWidget *panel, int tag)
{
    QList<QWidget *> carriers;
    for (QWidget *control : viewControls(panel)) {
        if (controlTag(control) == tag)
            carriers.append(control);
    }
    return fieldValue(carriers);
}

void SetControlValue(QWidget *control, const QString &value)
{
    if (auto *frame = qobject_cast<TFrameSelPic *>(control))
        frame->setPicturePath(value);
    else if (auto *picker = qobject_cast<TDatePicker *>(control))
        picker->setValueText(value);
    else if (auto *memo = qobject_cast<TMemo *>(control))
        memo->setValueText(value);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(QString(value).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(withoutFieldPrefix(fieldPrefix(edit), value));
    else if (auto *combo = qobject_cast<TComboBox *>(control))
        combo->setValueText(value);
    else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        if (value == box->text())
            box->setChecked(true);
    } else if (auto *list = qobject_cast<QListWidget *>(control))
        setListValue(list, value);
    else if (auto *group = qobject_cast<TRadioGroup *>(control)) {
        // The check matters because setItemIndex(-1) would clear the selection, whereas an unknown
        // value is meant to leave it.
        const int index = int(group->items().indexOf(value));
        if (index >= 0)
            group->setItemIndex(index);
    }
    // Brings the data up to date even for a control that watch never connected; while the binding
    // is paused, readField returns at once.
    if (TViewBinding *binding = bindingOf(control); binding && isViewControl(control))
        binding->readField(controlTag(control));
}
