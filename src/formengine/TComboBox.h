#pragma once
#include <QComboBox>

class QCompleter;

// The view's combo box. An editable one completes typed text from its items
// like any combo box, but its completer is tied to the items only when the
// box first takes the focus: a form has many combo boxes, most never typed in.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    TComboBox(bool editable, QWidget *parent = nullptr);

    // True once typing completes from the items.
    bool completesFromItems() const;

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void attachCompleter();

    QCompleter *m_completer = nullptr;
};
