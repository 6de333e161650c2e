#include "TDatePicker.h"

#include "DateText.h"

#include <QKeyEvent>

namespace {
// The minimum date stands for "no date" and shows the special (blank) text.
const QDate kEmptyDate(100, 1, 1);
}

TDatePicker::TDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(DateText::shortDateFormat());
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
}

bool TDatePicker::isEmpty() const
{
    return date() == kEmptyDate;
}

void TDatePicker::clearDate()
{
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
    return isEmpty() ? QString() : DateText::toText(date());
}

void TDatePicker::setValueText(const QString &text)
{
    setPickedDate(DateText::fromText(text));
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
