/*
 * Filters what enters a multi-line edit by key, by input method or from mime data. Text that
 * TextCodec::canStore accepts goes on to QPlainTextEdit as it came; otherwise only what
 * TGbkValidator::storablePart returns is inserted. The value methods convert line ends between CR
 * LF outside and LF inside.
 */
#include "TMemo.h"

#include "TGbkValidator.h"
#include "TextCodec.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next field of the form, as in every other control.
    setTabChangesFocus(true);
}

QString TMemo::valueText() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TMemo::setValueText(const QString &value)
{
    QString text = value;
    // CR LF goes first: if lone CRs were replaced before it, "a\r\nb" would gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(text);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    // Whole characters: an emoji comes as two UTF-16 units, neither printable alone.
    const QString typed = event->text();
    const QList<uint> codes = typed.toUcs4();
    // Backspace and Enter carry control characters, and arrow keys no text, so they reach the base
    // class.
    if (!codes.isEmpty() && QChar::isPrint(char32_t(codes.first())) && !TextCodec::canStore(typed)) {
        insertPlainText(TGbkValidator::storablePart(typed));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || TextCodec::canStore(commit)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The copy keeps the preedit text and the replacement range, so a composition in progress goes
    // on.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(TGbkValidator::storablePart(commit), event->replacementStart(),
                             event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
    // The base class has seen only the copy, so the original is accepted here.
    event->accept();
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const QString text = source->text();
    if (TextCodec::canStore(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertPlainText(TGbkValidator::storablePart(text));
}
