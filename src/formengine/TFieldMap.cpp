#include "TFieldMap.h"

#include "ElementPath.h"

namespace {
const QString kSection = QStringLiteral("data");
}

TFieldMap::TFieldMap(const QString &iniPath) : m_ini(iniPath)
{
    // Keys are matched without regard to case; numbers have no case, but a
    // key list read once spares a file read for every unmapped control.
    for (const QString &key : m_ini.readSection(kSection))
        m_keys.insert(key.trimmed());
}

const TFieldMap::Entry &TFieldMap::entry(int tag)
{
    auto it = m_entries.find(tag);
    if (it != m_entries.end())
        return *it;
    Entry e;
    const QString key = QString::number(tag);
    if (tag > 100 && m_keys.contains(key)) {
        e.path = m_ini.readString(kSection, key);
        e.steps = ElementPath::SplitPath(e.path);
    }
    return *m_entries.insert(tag, e);
}

const QStringList &TFieldMap::steps(int tag)
{
    return entry(tag).steps;
}

QString TFieldMap::path(int tag)
{
    return entry(tag).path;
}
