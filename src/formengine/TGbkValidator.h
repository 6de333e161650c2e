#pragma once
#include <QValidator>

class QLineEdit;

// Keeps what the user types into a line edit storable as GB2312 text and, when
// a limit is set, within that many code page 936 bytes. Text the program sets
// is never cut; the user may still shorten an over-long text or edit around a
// character of it that the encoding lacks.
class TGbkValidator : public QValidator {
    Q_OBJECT
public:
    // maxBytes < 0: no length limit.
    TGbkValidator(QLineEdit *edit, int maxBytes);

    // Typed or pasted text keeps what code page 936 can hold and what fits
    // the limit; the rest is left out.
    State validate(QString &input, int &pos) const override;
    int maxBytes() const { return m_maxBytes; }

    // The characters of text that code page 936 can hold, in order.
    static QString storablePart(const QString &text);

private:
    void remember(const QString &text);
    bool fits(const QString &text) const;

    QLineEdit *m_edit;
    int m_maxBytes;
    QString m_lastText;
    int m_lastBytes = 0;
    int m_lastUnstorable = 0;   // UTF-16 units of the text that code page 936 lacks
};
