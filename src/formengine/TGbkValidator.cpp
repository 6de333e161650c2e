#include "TGbkValidator.h"

#include "TextCodec.h"

#include <QLineEdit>

TGbkValidator::TGbkValidator(QLineEdit *edit, int maxBytes)
    : QValidator(edit), m_edit(edit), m_maxBytes(maxBytes)
{
    if (m_maxBytes >= 0) {
        m_lastBytes = TextCodec::byteLength(edit->text());
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_lastBytes = TextCodec::byteLength(text); });
    }
}

QValidator::State TGbkValidator::validate(QString &input, int &) const
{
    if (!TextCodec::canStore(input))
        return Invalid;
    if (m_maxBytes < 0)
        return Acceptable;
    const int bytes = TextCodec::byteLength(input);
    if (bytes <= m_maxBytes || bytes <= m_lastBytes)
        return Acceptable;
    // Text set by the program clears the edit's undo history: it is taken as it is.
    if (!m_edit->isUndoAvailable())
        return Acceptable;
    return Invalid;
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
