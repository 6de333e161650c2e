/*
 * Shows items as radio buttons whose ids in an exclusive QButtonGroup are the item indexes. The
 * group's checked button is the only record of the selection, so reading and setting both go
 * through it.
 */
#include "TRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QStringList &items, QWidget *parent)
    : QGroupBox(parent), m_items(items), m_group(new QButtonGroup(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(2);
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items.at(i), this);
        m_group->addButton(button, i);
        layout->addWidget(button, 0, i);
        layout->setColumnStretch(i, 1);
    }
    // Moving the selection toggles two buttons, one off and one on. Reporting only the one going
    // on gives a single clicked per change, and none when the selection is cleared.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit clicked();
    });
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < m_items.size()) {
        m_group->button(index)->setChecked(true);
        return;
    }
    if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QString TRadioGroup::selectedText() const
{
    const int index = itemIndex();
    return index >= 0 ? m_items.at(index) : QString();
}

QList<QRadioButton *> TRadioGroup::buttons() const
{
    QList<QRadioButton *> result;
    for (QAbstractButton *button : m_group->buttons())
        result.append(static_cast<QRadioButton *>(button));
    return result;
}
