#pragma once
#include <QString>

// The checks of the options dialog's fields when the user leaves them. Each
// returns the message to show, or "" when the text passes; an empty text
// always passes. Lengths count code page 936 bytes.
class TOptionFieldCheck {
public:
    enum class Kind { None, Email, ZipCode, Phone };

    static QString Check(Kind kind, const QString &text);
    // Text the settings files cannot hold: the message naming the field (by
    // its label) and the first such character.
    static QString Unstorable(const QString &label, const QString &text);

    static QString Email(const QString &text);
    static QString ZipCode(const QString &text);
    // The view's own rule for telephone and fax numbers, so that a number
    // set here is not refused later in every new application.
    static QString Phone(const QString &text);
};
