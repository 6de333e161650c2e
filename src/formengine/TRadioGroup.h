#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A radio group without caption: its items side by side in one row, one
// column each.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QStringList &items, QWidget *parent = nullptr);

    const QStringList &items() const { return m_items; }
    int columns() const { return int(m_items.size()); }
    // -1 when no item is selected.
    int itemIndex() const;
    // An index outside the items selects none.
    void setItemIndex(int index);
    QString selectedText() const;
    QList<QRadioButton *> buttons() const;

signals:
    // An item became selected, by the user or by the program.
    void clicked();

private:
    QStringList m_items;
    QButtonGroup *m_group;
};
