#include "TComboBox.h"

#include "TGbkValidator.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPalette>

TComboBox::TComboBox(bool editable, QWidget *parent) : QComboBox(parent)
{
    // A wheel turned over the form must not take the box and change its value
    // on the way (Qt gives a Qt::WheelFocus widget the focus first).
    setFocusPolicy(Qt::StrongFocus);
    // A kept value is shown as the placeholder, in the colour of a value.
    QPalette shown = palette();
    shown.setColor(QPalette::PlaceholderText, shown.color(QPalette::Text));
    setPalette(shown);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            keepForeignText(QString());
    });
    if (!editable)
        return;
    auto *edit = new QLineEdit(this);
    edit->setPalette(palette());
    // A line edit that brings its own completer keeps it; one without a model costs little.
    m_completer = new QCompleter(edit);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::InlineCompletion);
    edit->setCompleter(m_completer);
    setLineEdit(edit);
    setCompleter(m_completer);
    setInsertPolicy(QComboBox::NoInsert);
    edit->setValidator(new TGbkValidator(edit, -1));
}

bool TComboBox::completesFromItems() const
{
    return m_completer && m_completer->model() == model();
}

void TComboBox::attachCompleter()
{
    if (!m_completer || m_completer->model() == model())
        return;
    m_completer->setModel(model());
    m_completer->setCompletionColumn(modelColumn());
    // What making a box editable does to its list, left until the list can be shown.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TComboBox::focusInEvent(QFocusEvent *event)
{
    attachCompleter();
    QComboBox::focusInEvent(event);
}

QString TComboBox::valueText() const
{
    if (!isEditable() && currentIndex() < 0)
        return m_foreignText;
    return currentText();
}

void TComboBox::setValueText(const QString &value)
{
    const int index = findText(value, Qt::MatchFixedString);
    if (index >= 0) {
        setCurrentIndex(index);
        return;
    }
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(value);
    else
        keepForeignText(value);
}

void TComboBox::keepForeignText(const QString &text)
{
    if (text == m_foreignText)
        return;
    m_foreignText = text;
    setPlaceholderText(text);
}
