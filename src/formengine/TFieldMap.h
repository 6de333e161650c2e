#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include "IniFile.h"
#include <memory>

// The field map of a kind: section "data" of its "dataprint.ini", field number
// to element path. A missing file is an empty map.
//
// Every operation reads the file as it is on disk; what was looked up in it is
// kept while its bytes stay the same, so saving and loading a large view does
// not read the file once for every field.
class TFieldMap {
public:
    explicit TFieldMap(const QString &iniPath);

    // The element path's steps of a data field; empty when the number is 100
    // or below, has no key, or an empty value.
    const QStringList &steps(int tag);
    // The path as written in the map.
    QString path(int tag);
    // Throws KelvoError when a step of the field's path (after the first,
    // which stands for the root) is not a valid element name. Writing fails
    // on such a step anyway; reading checks it so that a broken map is
    // reported when the file is opened, not when it is saved.
    void checkElementNames(int tag);
    // Throws KelvoError when the element of one of these fields would hold
    // another's (Session_A_X and Session_A_X_Y): an element holds text or
    // elements, never both, so such a file could not be read again.
    void checkNesting(const QList<int> &tags);

private:
    struct Entry {
        QString path;
        QStringList steps;
        QString error;   // why the path names no valid element; empty when it does
    };
    struct Content {
        QByteArray bytes;
        QSet<QString> keys;
        QHash<int, Entry> entries;
    };
    const Entry &entry(int tag);

    QString m_path;
    // One reader for the whole operation: it parses the file once, not once per field.
    IniFile m_ini;
    std::shared_ptr<Content> m_content;
};
