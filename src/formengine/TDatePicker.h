#pragma once
#include <QDateEdit>

// The view's date picker. Besides a date it has an empty state, shown as
// blank text, for a stored date that is empty. A stored date it cannot read
// (another format, written under another locale) is shown and kept as it
// stands until the user picks a date.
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
    // The date as data files store it; empty text while empty, the stored
    // text while it is kept.
    QString valueText() const;
    // Reads stored text; empty text empties the picker, unreadable text is kept.
    void setValueText(const QString &text);
    // The unreadable text kept from the data file; empty when none is.
    const QString &keptText() const { return m_keptText; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void leaveEmptyState();
    void openCalendar();
    void keep(const QString &text);

    QString m_keptText;
};
