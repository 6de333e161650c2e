#include "TComboBox.h"

#include "TGbkValidator.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

TComboBox::TComboBox(bool editable, QWidget *parent) : QComboBox(parent)
{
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
