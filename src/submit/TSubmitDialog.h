#pragma once
#include <QDialog>
#include <QStringList>

class QGroupBox;
class QPlainTextEdit;

// What the submission dialogs share: a fixed dialog border with only the
// close box, the dialogs' font, a place in the middle of the desktop, and the
// group "注意事项" with its icon and read-only note.
class TSubmitDialog : public QDialog {
    Q_OBJECT
public:
    TSubmitDialog(const QString &objectName, const QString &caption, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;
    // The group "注意事项" holding an icon and the note's lines in *memo.
    QGroupBox *MakeNoteGroup(const QStringList &lines, QPlainTextEdit **memo);
};
