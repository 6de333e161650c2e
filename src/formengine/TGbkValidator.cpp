#include "TGbkValidator.h"

#include "TextCodec.h"

#include <QLineEdit>

namespace {
int unstorableUnits(const QString &text)
{
    return int(text.size() - TGbkValidator::storablePart(text).size());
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
    m_lastBytes = m_maxBytes >= 0 ? TextCodec::byteLength(text) : 0;
    m_lastUnstorable = unstorableUnits(text);
}

QValidator::State TGbkValidator::validate(QString &input, int &) const
{
    // Text set by the program clears the edit's undo history: it is taken as
    // it is. Refusing it would leave the edit without any check afterwards.
    if (!m_edit->isUndoAvailable())
        return Acceptable;
    if (unstorableUnits(input) > m_lastUnstorable)
        return Invalid;
    if (m_maxBytes < 0)
        return Acceptable;
    const int bytes = TextCodec::byteLength(input);
    return bytes <= m_maxBytes || bytes <= m_lastBytes ? Acceptable : Invalid;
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
