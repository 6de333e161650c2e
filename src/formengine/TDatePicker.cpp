#include "TDatePicker.h"

#include "DateText.h"

#include <QKeyEvent>

namespace {
// The minimum date stands for "no date" and shows the special text: blank,
// or the stored text that could not be read.
const QDate kEmptyDate(100, 1, 1);
const QString kBlank = QStringLiteral(" ");
}

TDatePicker::TDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(DateText::shortDateFormat());
    setMinimumDate(kEmptyDate);
    setSpecialValueText(kBlank);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (date != kEmptyDate)
            keep(QString());
    });
}

void TDatePicker::keep(const QString &text)
{
    if (text == m_keptText)
        return;
    m_keptText = text;
    setSpecialValueText(text.isEmpty() ? kBlank : text);
}

bool TDatePicker::isEmpty() const
{
    return date() == kEmptyDate;
}

void TDatePicker::clearDate()
{
    keep(QString());
    setDate(kEmptyDate);
}

void TDatePicker::setPickedDate(const QDate &date)
{
    if (!date.isValid() || date <= kEmptyDate)
        clearDate();
    else
        setDate(date);
}

QDate TDatePicker::pickedDate() const
{
    return isEmpty() ? QDate() : date();
}

QString TDatePicker::valueText() const
{
    return isEmpty() ? m_keptText : DateText::toText(date());
}

void TDatePicker::setValueText(const QString &text)
{
    const QDate date = DateText::fromText(text);
    if (date.isValid() || text.trimmed().isEmpty()) {
        setPickedDate(date);
        return;
    }
    clearDate();
    keep(text);
}

// Picking or typing into an empty picker starts from today rather than from
// the placeholder date.
void TDatePicker::leaveEmptyState()
{
    if (isEmpty())
        setDate(QDate::currentDate());
}

void TDatePicker::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled() && !isReadOnly())
        leaveEmptyState();
    QDateEdit::mousePressEvent(event);
}

void TDatePicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString typed = event->text();
    const bool editing = (!typed.isEmpty() && typed.at(0).isPrint()) || key == Qt::Key_Up
        || key == Qt::Key_Down || key == Qt::Key_F4;
    if (editing && isEnabled() && !isReadOnly())
        leaveEmptyState();
    QDateEdit::keyPressEvent(event);
}

// Tab leaves the picker for the next field instead of walking its sections,
// which the arrow keys and typed separators reach.
bool TDatePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
