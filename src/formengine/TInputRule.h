#pragma once
#include <QString>

// The checks an edit's value must pass when the focus leaves it. Lengths and
// pieces are counted in code page 936 bytes.
class TInputRule {
public:
    enum Kind { None = 0, Email, Phone, ZipCode, Digit };

    struct Verdict {
        bool accepted = true;
        QString message;
        bool emptyEdit = false;   // the over-long e-mail address is removed
    };

    static constexpr int kAdvertisementNumber = 101121;

    // The rule named by a template's "check" value (exact, lower case).
    static Kind fromCheck(const QString &check);
    // An empty text passes every rule.
    static Verdict check(Kind kind, const QString &text, int tag);

    // One or more bytes "0" to "9" and nothing else.
    static bool readsAsNumber(const QByteArray &bytes);
};
