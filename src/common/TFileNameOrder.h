#pragma once
#include <QCollator>
#include <QLocale>
#include <QString>

// The order of names in the data-file tree and the folder picker: as the
// sort locale collates them, ignoring case and reading digits as numbers;
// names that compare equal so (they differ in case or leading zeros only)
// keep a fixed order, that of their characters' codes.
//
// For start-up memory only: where the locale orders the printable ASCII
// characters as the common Unicode collation does (Chinese, English), two
// names made of those characters alone are compared by that same order,
// spelled out here, without the collator. A folder of such names, as the
// installed samples are, is then sorted without loading the collation data
// (about 2 MB, measured at start-up on X). The tests hold this order against
// the collator's.
class TFileNameOrder {
public:
    explicit TFileNameOrder(const QLocale &locale);

    // Negative, zero or positive as a sorts before, with or after b.
    int compare(const QString &a, const QString &b) const;
    bool before(const QString &a, const QString &b) const { return compare(a, b) < 0; }
    // Whether the name is compared by the table with every other such name.
    bool takesByTable(const QString &name) const { return m_tableApplies && isTableName(name); }

    // The collator itself, for sort keys of names the table does not take.
    const QCollator &collator() const { return m_collator; }

    // Names of printable ASCII characters whose digit runs stay short.
    static bool isTableName(const QString &name);

private:
    static int compareByTable(const QString &a, const QString &b);
    int compareByCollator(const QString &a, const QString &b) const;

    QCollator m_collator;   // made lazily by Qt: nothing is loaded until it compares
    bool m_tableApplies;
};
