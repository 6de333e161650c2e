#pragma once
#include <QDateEdit>

// The view's date picker. Besides a date it has an empty state, shown as
// blank text, for a stored date that is empty or unreadable.
class TDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDatePicker(QWidget *parent = nullptr);

    bool isEmpty() const;
    void clearDate();
    // An invalid date empties the picker.
    void setPickedDate(const QDate &date);
    // Invalid while empty.
    QDate pickedDate() const;
    // The date as data files store it; empty text while empty.
    QString valueText() const;
    // Reads stored text; empty or unreadable text empties the picker.
    void setValueText(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void leaveEmptyState();
};
