/*
 * Gives the submission dialogs their common window frame, font, fixed size and note group. The
 * constructor sets what is known at once; size and position wait for showEvent, when the derived
 * dialog has built its contents.
 */
#include "TSubmitDialog.h"

#include "TDialogLook.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

// CustomizeWindowHint turns off the default title bar buttons, so the hints listed after it decide
// what appears.
TSubmitDialog::TSubmitDialog(const QString &objectName, const QString &caption, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(TDialogLook::songFont());
}

void TSubmitDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A fixed dialog border: the size it is shown at is the size it keeps.
    setFixedSize(size());
    TDialogLook::centreOnDesktop(this);
}

// The group belongs to the dialog and the memo to the group, so callers delete neither. memo must
// not be null, and the caller places the returned group in its own layout.
QGroupBox *TSubmitDialog::MakeNoteGroup(const QStringList &lines, QPlainTextEdit **memo)
{
    auto *group = new QGroupBox(QStringLiteral("注意事项"), this);
    auto *icon = new QLabel(group);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    *memo = new QPlainTextEdit(group);
    (*memo)->setObjectName(QStringLiteral("MemoNote"));
    (*memo)->setReadOnly(true);
    (*memo)->setPlainText(lines.join(QLatin1Char('\n')));
    auto *row = new QHBoxLayout(group);
    row->addWidget(icon);
    row->addWidget(*memo, 1);
    return group;
}
