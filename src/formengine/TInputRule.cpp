/*
 * Tests a field's text against a named rule and returns a verdict, with a message when it is
 * rejected. fromCheck turns the name into a Kind; check accepts empty text at once, encodes
 * anything else and hands the bytes to the function for that kind. Lengths are therefore byte
 * counts, not character counts.
 */
#include "TInputRule.h"

#include "TextCodec.h"

namespace {

TInputRule::Verdict reject(const QString &message, bool emptyEdit = false)
{
    TInputRule::Verdict verdict;
    verdict.accepted = false;
    verdict.message = message;
    verdict.emptyEdit = emptyEdit;
    return verdict;
}

// The first seven and the last seven bytes; a shorter text is tested whole.
bool endsReadAsNumbers(const QByteArray &bytes)
{
    // Up to 14 bytes the two pieces meet or overlap, so every byte is tested: in an 11-byte phone
    // number they are bytes 1 to 7 and 5 to 11.
    return TInputRule::readsAsNumber(bytes.left(7)) && TInputRule::readsAsNumber(bytes.right(7));
}

TInputRule::Verdict checkEmail(const QString &text, const QByteArray &bytes)
{
    // Fifty Chinese characters make 100 bytes and pass this test; 51 make 102 and fail. Of all the
    // rejections, this one alone sets emptyEdit.
    if (bytes.size() > 100)
        return reject(QStringLiteral("输入数据太长！\n电子邮件地址最多100个字节（一个汉字计2个字节）。"), true);
    if (text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.')))
        return {};
    return reject(QStringLiteral("电子邮件地址不合法\n电子邮件地址须含有“@”和“.”，例如 name@example.com。"));
}

TInputRule::Verdict checkPhone(const QByteArray &bytes)
{
    if (bytes.size() < 8 || bytes.size() > 11)
        return reject(QStringLiteral("号码的位数不对，请重新输入！\n电话和传真号码为8至11位数字，例如 01085551234。"));
    if (!endsReadAsNumbers(bytes))
        return reject(QStringLiteral("号码包含非法字符，只能输入数字。请重新输入！\n电话和传真号码为8至11位数字，不含“-”、空格和括号，例如 01085551234。"));
    return {};
}

TInputRule::Verdict checkZipCode(const QByteArray &bytes)
{
    if (bytes.size() != 6)
        return reject(QStringLiteral("邮编的位数不对，请重新输入！\n邮编为6位数字，例如 100032。"));
    if (!TInputRule::readsAsNumber(bytes))
        return reject(QStringLiteral("邮编包含非法字符，只能输入数字。请重新输入！\n邮编为6位数字0至9，例如 100032。"));
    return {};
}

TInputRule::Verdict checkDigit(const QByteArray &bytes, int tag)
{
    if (tag == TInputRule::kAdvertisementNumber && bytes.size() != 12)
        return reject(QStringLiteral("广告编号只能是12位的数字！\n广告编号为12位数字0至9，例如 200701000123。"));
    if (!endsReadAsNumbers(bytes))
        return reject(QStringLiteral("包含非法字符，只能输入数字。请重新输入！\n此项只能填写数字0至9。"));
    return {};
}

} // namespace

TInputRule::Kind TInputRule::fromCheck(const QString &check)
{
    if (check == QLatin1String("email"))
        return Email;
    if (check == QLatin1String("phone") || check == QLatin1String("fax"))
        return Phone;
    if (check == QLatin1String("zipcode"))
        return ZipCode;
    if (check == QLatin1String("digit"))
        return Digit;
    // A name not listed above, or one in another case such as "Email", gives None, and check then
    // accepts any text.
    return None;
}

TInputRule::Verdict TInputRule::check(Kind kind, const QString &text, int tag)
{
    if (text.isEmpty())
        return {};
    const QByteArray bytes = TextCodec::encode(text);
    switch (kind) {
    case Email:
        return checkEmail(text, bytes);
    case Phone:
        return checkPhone(bytes);
    case ZipCode:
        return checkZipCode(bytes);
    case Digit:
        return checkDigit(bytes, tag);
    case None:
        break;
    }
    return {};
}

bool TInputRule::readsAsNumber(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    for (char c : bytes) {
        // The lead byte of a Chinese character fails whether char is signed (below '0') or
        // unsigned (above '9'), so full-width digits are rejected too.
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
