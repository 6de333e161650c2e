#pragma once
#include "IniFile.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The field map of a kind: section "data" of its "dataprint.ini", field number
// to element path. A missing file is an empty map. Each number is looked up
// once per operation.
class TFieldMap {
public:
    explicit TFieldMap(const QString &iniPath);

    // The element path's steps of a data field; empty when the number is 100
    // or below, has no key, or an empty value.
    const QStringList &steps(int tag);
    // The path as written in the map.
    QString path(int tag);

private:
    struct Entry {
        QString path;
        QStringList steps;
    };
    const Entry &entry(int tag);

    IniFile m_ini;
    QSet<QString> m_keys;
    QHash<int, Entry> m_entries;
};
