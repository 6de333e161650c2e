#include "TDatePicker.h"

#include "DateText.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {
// The minimum date stands for "no date" and shows the special text: blank,
// or the stored text that could not be read.
const QDate kEmptyDate(100, 1, 1);
const QString kBlank = QStringLiteral(" ");
}

TDatePicker::TDatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // A wheel turned over the form must not take the picker and change its
    // date on the way (Qt gives a Qt::WheelFocus widget the focus first).
    setFocusPolicy(Qt::StrongFocus);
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
    // Alt+Down and Alt+Up open the calendar, as on other systems; they would
    // otherwise step the section under the cursor.
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && (event->modifiers() & Qt::AltModifier)) {
        openCalendar();
        return;
    }
    const QString typed = event->text();
    const bool editing = (!typed.isEmpty() && typed.at(0).isPrint()) || key == Qt::Key_Up
        || key == Qt::Key_Down || key == Qt::Key_F4;
    if (editing && isEnabled() && !isReadOnly())
        leaveEmptyState();
    QDateEdit::keyPressEvent(event);
}

void TDatePicker::openCalendar()
{
    if (!isEnabled() || isReadOnly())
        return;
    // The calendar opens where a click on the arrow opens it.
    QStyleOptionComboBox arrow;
    arrow.initFrom(this);
    arrow.editable = true;
    arrow.frame = true;
    arrow.subControls = QStyle::SC_All;
    const QPoint at = style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
    // An empty picker shows this month without taking a date yet.
    if (isEmpty() && calendarWidget())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}

// Tab leaves the picker for the next field instead of walking its sections,
// which the arrow keys and typed separators reach.
bool TDatePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
