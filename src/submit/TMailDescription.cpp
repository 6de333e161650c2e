/*
 * Keeps the pairs in a list in the order they were first set; setting, reading and collecting
 * attachments all find a pair by the same linear search.
 */
#include "TMailDescription.h"

#include <QStringList>

qsizetype TMailDescription::IndexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TMailDescription::SetValue(const QString &name, const QString &value)
{
    const qsizetype i = IndexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_pairs.removeAt(i);
    } else if (i >= 0) {
        // The pair keeps its place and the spelling its name was first given.
        m_pairs[i].second = value;
    } else {
        m_pairs.append({name, value});
    }
}

QString TMailDescription::Value(const QString &name) const
{
    const qsizetype i = IndexOf(name);
    return i >= 0 ? m_pairs.at(i).second : QString();
}

QStringList TMailDescription::Attachments() const
{
    QStringList files;
    for (int n = 0;; ++n) {
        const QString file = Value(QStringLiteral("attachment") + QString::number(n));
        // With "attachment0" and "attachment2" set but no "attachment1", only the first is
        // returned.
        if (file.isEmpty())
            return files;
        files.append(file);
    }
}
