/*
 * Keeps the field order in a list and the values in a hash; addField and clearFields change the
 * two together, so both hold the same numbers. Verdicts live in a set of their own, so a number
 * can be rejected without being a field.
 */
#include "TFormData.h"

#include <algorithm>

void TFormData::addField(int tag)
{
    if (m_values.contains(tag))
        return;
    m_fields.append(tag);
    m_values.insert(tag, QString());
}

void TFormData::clearFields()
{
    m_fields.clear();
    m_values.clear();
}

void TFormData::setValue(int tag, const QString &value)
{
    addField(tag);
    m_values[tag] = value;
}

void TFormData::setValid(int tag, bool valid)
{
    if (valid)
        m_invalid.remove(tag);
    else
        m_invalid.insert(tag);
}

QList<int> TFormData::invalidFields() const
{
    QList<int> rejected;
    for (int tag : m_fields) {
        if (m_invalid.contains(tag))
            rejected.append(tag);
    }
    // A verdict on a number the form lacks still blocks Save: it comes last.
    QList<int> unknown;
    for (int tag : m_invalid) {
        if (!m_values.contains(tag))
            unknown.append(tag);
    }
    // A QSet has no dependable order, so the numbers are sorted to give the same list each time.
    std::sort(unknown.begin(), unknown.end());
    return rejected + unknown;
}

bool TFormData::operator==(const TFormData &other) const
{
    return m_fields == other.m_fields && m_values == other.m_values && m_invalid == other.m_invalid
        && m_certificates == other.m_certificates;
}
