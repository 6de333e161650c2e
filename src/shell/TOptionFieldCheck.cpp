/*
 * Checks what was typed into an option field and gives back a message to show, with an empty
 * string meaning the text passes. Check picks the rule by the field's kind, and Kind::None passes
 * everything. Unstorable is a separate check that Check does not call, so a caller wanting both
 * has to ask for both.
 */
#include "TOptionFieldCheck.h"

#include "TInputRule.h"
#include "TextCodec.h"

namespace {

constexpr int MaxEmailBytes = 100;
constexpr int ZipCodeBytes = 6;

// Tests one character at a time, keeping a surrogate pair together, because half a pair is no
// character. For a pair at 3 and 4, units is 2, i moves to 4 here and to 5 by the loop.
QString firstUnstorable(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is a pair of code units.
        const int units = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, units);
        if (!TextCodec::canStore(character))
            return character;
        i += units - 1;
    }
    return QString();
}

} // namespace

QString TOptionFieldCheck::Check(Kind kind, const QString &text)
{
    switch (kind) {
    case Kind::Email:
        return Email(text);
    case Kind::ZipCode:
        return ZipCode(text);
    case Kind::Phone:
        return Phone(text);
    case Kind::None:
        break;
    }
    return QString();
}

QString TOptionFieldCheck::Email(const QString &text)
{
    if (text.isEmpty())
        return QString();
    if (TextCodec::byteLength(text) > MaxEmailBytes)
        return QStringLiteral("电子邮件过长!\n电子邮件地址最多100个字节（一个汉字计2个字节）。");
    if (!text.contains(QLatin1Char('@')) || !text.contains(QLatin1Char('.')))
        return QStringLiteral("电子邮件格式不合法，请重新输入!\n电子邮件地址须含有“@”和“.”，例如 name@example.com。");
    return QString();
}

QString TOptionFieldCheck::ZipCode(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Length alone is not enough: three Chinese characters also make 6 bytes, and the loop below
    // refuses them.
    if (TextCodec::byteLength(text) != ZipCodeBytes)
        return QStringLiteral("邮政编码长度不合法,只能是6位!\n邮政编码为6位数字，例如 100032。");
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return QStringLiteral("邮政编码不合法,包含非法字符,只能包含数字0至9!\n邮政编码为6位数字0至9，例如 100032。");
    }
    return QString();
}

QString TOptionFieldCheck::Phone(const QString &text)
{
    return TInputRule::check(TInputRule::Phone, text, 0).message;
}

QString TOptionFieldCheck::Unstorable(const QString &label, const QString &text)
{
    const QString character = firstUnstorable(text);
    if (character.isEmpty())
        return QString();
    QString name = label;
    // Trailing colons, ASCII or full-width, belong to the label's layout and would look wrong
    // inside the quotes.
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return QStringLiteral("“%1”中的字符“%2”无法保存，请改用其他字符!").arg(name, character);
}
