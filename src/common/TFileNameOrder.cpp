/*
 * Orders file names without regard to case and with digit runs read as numbers. Two names of
 * printable ASCII characters are compared by a table of ranks built at compile time, other pairs
 * by the collator. Both ways must agree, since one sort may use them in turn. Names still equal
 * are told apart by their character codes.
 */
#include "TFileNameOrder.h"

#include <array>

namespace {

// The printable ASCII characters in the common collation's order once case
// is folded: spaces, punctuation and symbols, the digits, the letters.
constexpr char TableOrder[] = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";
// Longer digit runs are split by the collation; such names go to the collator.
constexpr int LongestDigitRun = 100;

constexpr std::array<int, 128> makeRanks()
{
    std::array<int, 128> ranks{};
    // Ranks start at 1 in the order of TableOrder: the space gets 1, '_' 2, '0' 34 and 'a' 44.
    // Capitals then take their small letter's rank, so the small letters must be ranked first.
    for (int i = 0; TableOrder[i] != '\0'; ++i)
        ranks[static_cast<unsigned char>(TableOrder[i])] = i + 1;
    for (char c = 'A'; c <= 'Z'; ++c)
        ranks[static_cast<unsigned char>(c)] = ranks[static_cast<unsigned char>(c - 'A' + 'a')];
    return ranks;
}

constexpr std::array<int, 128> Ranks = makeRanks();

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only for characters below 128, as the array ends there; takesByTable() sees to that before the
// table is used.
int rank(QChar c)
{
    return Ranks[c.unicode()];
}

// Compares the digit runs starting at a[i] and b[j] by their value and moves
// both past them.
int compareNumbers(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    auto significant = [](const QString &s, qsizetype &at, qsizetype &length) {
        while (at < s.size() && s.at(at) == QLatin1Char('0'))
            ++at;
        const qsizetype from = at;
        while (at < s.size() && isDigit(s.at(at)))
            ++at;
        length = at - from;
        return from;
    };
    qsizetype lengthA = 0;
    qsizetype lengthB = 0;
    const qsizetype fromA = significant(a, i, lengthA);
    const qsizetype fromB = significant(b, j, lengthB);
    // Without leading zeros the longer run is the larger number, so 9 comes before 10 and no value
    // can overflow. "007" and "7" are equal here, and a run of zeros alone has length 0.
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    for (qsizetype k = 0; k < lengthA; ++k) {
        const ushort x = a.at(fromA + k).unicode();
        const ushort y = b.at(fromB + k).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool tableApplies(const QLocale &locale)
{
    return locale.language() == QLocale::Chinese || locale.language() == QLocale::English;
}

} // namespace

TFileNameOrder::TFileNameOrder(const QLocale &locale)
    : m_collator(locale)
    , m_tableApplies(tableApplies(locale))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

bool TFileNameOrder::isTableName(const QString &name)
{
    int run = 0;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
        // Leading zeros count too: a run of 100 digits still passes, one of 101 does not.
        run = isDigit(c) ? run + 1 : 0;
        if (run > LongestDigitRun)
            return false;
    }
    return true;
}

int TFileNameOrder::compare(const QString &a, const QString &b) const
{
    const int order = takesByTable(a) && takesByTable(b) ? compareByTable(a, b) : compareByCollator(a, b);
    if (order != 0)
        return order;
    // "File1" and "file01" are equal up to here; 'F' has the lower code, so "File1" comes first.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int TFileNameOrder::compareByTable(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            if (const int order = compareNumbers(a, i, b, j))
                return order;
            // Both positions already stand behind their digits.
            continue;
        }
        const int x = rank(a.at(i));
        const int y = rank(b.at(j));
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is the beginning of the other sorts before it.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

int TFileNameOrder::compareByCollator(const QString &a, const QString &b) const
{
    // Folded first: the plain locale's collation would keep case apart.
    return m_collator.compare(a.toCaseFolded(), b.toCaseFolded());
}
