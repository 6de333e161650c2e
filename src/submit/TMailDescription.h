#pragma once
#include <QList>
#include <QPair>
#include <QString>

// A prepared message as name=value pairs ("to", "Subject", "body",
// "attachment0", "attachment1", …). Names match without regard to case;
// setting a name to empty text removes the pair.
class TMailDescription {
public:
    void SetValue(const QString &name, const QString &value);
    QString Value(const QString &name) const;
    void Clear() { m_pairs.clear(); }
    bool IsEmpty() const { return m_pairs.isEmpty(); }

    // "attachment0", "attachment1", … up to the first missing or empty one.
    QStringList Attachments() const;

private:
    qsizetype IndexOf(const QString &name) const;

    QList<QPair<QString, QString>> m_pairs;
};
