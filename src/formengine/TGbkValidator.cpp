#include "TGbkValidator.h"

#include "TextCodec.h"

#include <QLineEdit>

namespace {
int unstorableUnits(const QString &text)
{
    return int(text.size() - TGbkValidator::storablePart(text).size());
}

// Whole characters: a surrogate pair stays one piece.
QStringList characters(const QString &text)
{
    QStringList pieces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        pieces.append(text.mid(i, length));
        i += length - 1;
    }
    return pieces;
}
}

TGbkValidator::TGbkValidator(QLineEdit *edit, int maxBytes)
    : QValidator(edit), m_edit(edit), m_maxBytes(maxBytes)
{
    remember(edit->text());
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { remember(text); });
}

void TGbkValidator::remember(const QString &text)
{
    m_lastText = text;
    m_lastBytes = m_maxBytes >= 0 ? TextCodec::byteLength(text) : 0;
    m_lastUnstorable = unstorableUnits(text);
}

bool TGbkValidator::fits(const QString &text) const
{
    if (unstorableUnits(text) > m_lastUnstorable)
        return false;
    if (m_maxBytes < 0)
        return true;
    const int bytes = TextCodec::byteLength(text);
    return bytes <= m_maxBytes || bytes <= m_lastBytes;
}

QValidator::State TGbkValidator::validate(QString &input, int &pos) const
{
    // Text set by the program clears the edit's undo history: it is taken as
    // it is. Refusing it would leave the edit without any check afterwards.
    if (!m_edit->isUndoAvailable() || fits(input))
        return Acceptable;
    // What was inserted lies between the part the text kept in front and the
    // part it kept at the end.
    const QString &before = m_lastText;
    qsizetype head = 0;
    while (head < before.size() && head < input.size() && before.at(head) == input.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < input.size() - head
           && before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
        ++tail;
    // A surrogate pair is kept or dropped whole.
    if (head > 0 && input.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && input.at(input.size() - tail).isLowSurrogate())
        --tail;
    const QString kept = input.left(head);
    const QString rest = input.right(tail);
    QString inserted;
    for (const QString &piece : characters(storablePart(input.mid(head, input.size() - head - tail)))) {
        if (!fits(kept + inserted + piece + rest))
            break;
        inserted += piece;
    }
    if (!fits(kept + inserted + rest))
        return Invalid;
    input = kept + inserted + rest;
    pos = int(kept.size() + inserted.size());
    return Acceptable;
}

QString TGbkValidator::storablePart(const QString &text)
{
    if (TextCodec::canStore(text))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QString piece = text.mid(i, length);
        if (TextCodec::canStore(piece))
            kept += piece;
        i += length - 1;
    }
    return kept;
}
