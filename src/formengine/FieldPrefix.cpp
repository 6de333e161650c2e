/*
 * Keeps the prefix in a dynamic property of the widget itself, so it needs no separate table and
 * goes away with the widget.
 */
#include "FieldPrefix.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char kPrefixProperty[] = "kelvoFieldPrefix";

} // namespace

void setFieldPrefix(QWidget *edit, const QString &prefix)
{
    edit->setProperty(kPrefixProperty, prefix);
}

QString fieldPrefix(const QWidget *edit)
{
    return edit ? edit->property(kPrefixProperty).toString() : QString();
}

QString withoutFieldPrefix(const QString &prefix, const QString &value)
{
    // With "YP-", the value "YP-12" becomes "12"; letter case counts, so "yp-12" stays whole.
    return !prefix.isEmpty() && value.startsWith(prefix) ? value.mid(prefix.size()) : value;
}
