#include "TUpdateLists.h"

#include <QSet>

QStringList TUpdateLists::NewArchives(const QStringList &remote, const QStringList &installed)
{
    QSet<QString> seen;
    seen.reserve(installed.size() + remote.size());
    for (const QString &line : installed)
        seen.insert(line.toCaseFolded());
    QStringList result;
    for (const QString &line : remote) {
        if (line.trimmed().isEmpty())
            continue;
        const QString folded = line.toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        result << line;
    }
    return result;
}
