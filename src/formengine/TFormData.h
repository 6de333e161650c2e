#pragma once
#include "TCertificateTitles.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The data of one document, apart from any window: the value of each field
// by its number, the certificate title state of the document's form, and
// which fields an input rule rejected. Data files are read into it and
// written from it; a view shows it and writes its user's changes into it.
//
// The fields keep the order of the form's controls (the first control of a
// number gives the number its place); that order is the order in which a
// save creates the elements of the data file.
class TFormData {
public:
    // The field numbers in form order.
    const QList<int> &fields() const { return m_fields; }
    bool hasField(int tag) const { return m_values.contains(tag); }
    // Adds a field with an empty value at the end; a known number stays where it is.
    void addField(int tag);
    // Drops every field and value; verdicts and certificate titles stay.
    void clearFields();

    // The field's text as a data file stores it; empty for an unknown number.
    QString value(int tag) const { return m_values.value(tag); }
    // Adds the field when the number is unknown.
    void setValue(int tag, const QString &value);

    // Whether the field's input rule accepted its value; a field no rule
    // has rejected is valid.
    bool isValid(int tag) const { return !m_invalid.contains(tag); }
    void setValid(int tag, bool valid);
    // True when no field is rejected: what Save asks before it writes.
    bool validate() const { return m_invalid.isEmpty(); }
    // Every field valid again.
    void clearVerdicts() { m_invalid.clear(); }
    // The rejected fields in form order.
    QList<int> invalidFields() const;

    TCertificateTitles &certificates() { return m_certificates; }
    const TCertificateTitles &certificates() const { return m_certificates; }
    void setCertificates(const TCertificateTitles &titles) { m_certificates = titles; }

    // Same fields in the same order with the same values, verdicts and titles.
    bool operator==(const TFormData &other) const;
    bool operator!=(const TFormData &other) const { return !(*this == other); }

private:
    QList<int> m_fields;
    QHash<int, QString> m_values;
    QSet<int> m_invalid;
    TCertificateTitles m_certificates;
};
