#pragma once
#include <QComboBox>

class QCompleter;

// The view's combo box. An editable one completes typed text from its items
// like any combo box, but its completer is tied to the items only when the
// box first takes the focus: a form has many combo boxes, most never typed in.
// A pick-only one shows a stored value that is none of its items as its text
// and keeps it until the user picks an item.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    TComboBox(bool editable, QWidget *parent = nullptr);

    // True once typing completes from the items.
    bool completesFromItems() const;

    // The text the box shows: its item or typed text, or the stored value
    // that a pick-only box keeps.
    QString valueText() const;
    // Selects the item equal to value (letter case ignored); otherwise the
    // value becomes the text (of a pick-only box: kept beside the items).
    void setValueText(const QString &value);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void attachCompleter();
    void keepForeignText(const QString &text);

    QCompleter *m_completer = nullptr;
    QString m_foreignText;
};
