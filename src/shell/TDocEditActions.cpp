#include "TDocEditActions.h"

#include "ErrorGuard.h"
#include "TFrmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>

TDocEditActions::TDocEditActions(TFrmMain &main)
    : m_main(main)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { FocusChanged(now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TDocEditActions::UpdateActions);
    for (QAction *action : {m_main.EditUndo1, m_main.EditCut1, m_main.EditCopy1, m_main.EditPaste1,
                            m_main.EditDelete1})
        m_main.WireCommand(action, false);
    FocusChanged(QApplication::focusWidget());
}

void TDocEditActions::FocusChanged(QWidget *now)
{
    // Opening a menu from the keyboard gives the menu bar the focus; the
    // commands still belong to the field the user was editing.
    if (qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
        return;
    for (const QMetaObject::Connection &c : m_watch)
        disconnect(c);
    m_watch.clear();
    // Read as a plain object: the field may be a line edit in its destruction,
    // which takes its focus away first.
    if (m_filtered)
        m_filtered->removeEventFilter(this);
    m_filtered = nullptr;
    m_line = nullptr;
    m_memo = nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(now))
        m_line = combo->isEditable() ? combo->lineEdit() : nullptr;
    else if (auto *line = qobject_cast<QLineEdit *>(now))
        m_line = line;
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(now))
        m_memo = memo;
    if (m_line) {
        m_filtered = m_line.data();
        m_filtered->installEventFilter(this);
        m_watch << connect(m_line, &QLineEdit::selectionChanged, this, &TDocEditActions::UpdateActions)
                << connect(m_line, &QLineEdit::textChanged, this, &TDocEditActions::UpdateActions);
    } else if (m_memo) {
        m_watch << connect(m_memo, &QPlainTextEdit::selectionChanged, this, &TDocEditActions::UpdateActions)
                << connect(m_memo, &QPlainTextEdit::undoAvailable, this, &TDocEditActions::UpdateActions)
                << connect(m_memo, &QPlainTextEdit::textChanged, this, &TDocEditActions::UpdateActions);
    }
    UpdateActions();
}

// A line edit drops its selection when the menu bar takes the focus (Alt+E);
// the selection comes back at once, so that Cut and Copy still have it.
bool TDocEditActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason
        && watched == m_filtered && m_line && m_line->hasSelectedText()) {
        const QPointer<QLineEdit> line = m_line;
        const int start = m_line->selectionStart();
        const int length = m_line->selectionLength();
        QMetaObject::invokeMethod(
            this,
            [line, start, length] {
                if (line && !line->hasSelectedText())
                    line->setSelection(start, length);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TDocEditActions::UpdateActions()
{
    bool undo = false;
    bool selection = false;
    bool writable = false;
    if (m_line) {
        undo = m_line->isUndoAvailable() && !m_line->isReadOnly();
        selection = m_line->hasSelectedText();
        writable = !m_line->isReadOnly();
    } else if (m_memo) {
        undo = m_memo->document()->isUndoAvailable() && !m_memo->isReadOnly();
        selection = m_memo->textCursor().hasSelection();
        writable = !m_memo->isReadOnly();
    }
    // The clipboard is asked only for a field that takes text: on X the
    // question goes to the clipboard's owner, and its first answer loads
    // every image format Qt knows.
    const QMimeData *clip = writable ? QGuiApplication::clipboard()->mimeData() : nullptr;
    const bool pasteable = clip && clip->hasText() && !clip->text().isEmpty();
    m_main.SetCommandEnabled(m_main.EditUndo1, undo);
    m_main.SetCommandEnabled(m_main.EditCut1, selection && writable);
    m_main.SetCommandEnabled(m_main.EditCopy1, selection);
    m_main.SetCommandEnabled(m_main.EditPaste1, pasteable && writable);
    m_main.SetCommandEnabled(m_main.EditDelete1, selection && writable);
}

void TDocEditActions::Undo()
{
    if (m_line)
        m_line->undo();
    else if (m_memo)
        m_memo->undo();
    UpdateActions();
}

void TDocEditActions::Cut()
{
    if (m_line)
        m_line->cut();
    else if (m_memo)
        m_memo->cut();
    UpdateActions();
}

void TDocEditActions::Copy()
{
    if (m_line)
        m_line->copy();
    else if (m_memo)
        m_memo->copy();
    UpdateActions();
}

void TDocEditActions::Paste()
{
    if (m_line)
        m_line->paste();
    else if (m_memo)
        m_memo->paste();
    UpdateActions();
}

void TDocEditActions::Delete()
{
    // A cursor edits the text whatever the field allows: read-only stays whole.
    if (m_line && m_line->hasSelectedText() && !m_line->isReadOnly())
        m_line->del();
    else if (m_memo && !m_memo->isReadOnly())
        m_memo->textCursor().removeSelectedText();
    UpdateActions();
}
