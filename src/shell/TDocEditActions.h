#pragma once
#include <QLineEdit>
#include <QMetaObject>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

class QAction;
class QWidget;
class TFrmMain;

// The Edit menu: undo, cut, copy, paste and delete on the focused text field
// (single-line edit, memo or editable combo box), each enabled by the field's
// state and the clipboard.
class TDocEditActions : public QObject {
    Q_OBJECT
public:
    explicit TDocEditActions(TFrmMain &main);

    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void UpdateActions();

    // The text field the commands act on, if the focus is in one.
    QLineEdit *TargetLine() const { return m_line; }
    QPlainTextEdit *TargetMemo() const { return m_memo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FocusChanged(QWidget *now);
    void Follow(QObject *field);

    TFrmMain &m_main;
    QPointer<QLineEdit> m_line;
    QPointer<QObject> m_filtered; // m_line, as the object its event filter is on
    QPointer<QPlainTextEdit> m_memo;
    QList<QMetaObject::Connection> m_watch;
};
