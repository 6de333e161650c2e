#pragma once
#include <QString>
#include <QStringList>

// The archive lists: the server's list of archives and the installation's
// list of those installed (UpdList.ini), compared as whole lines without
// regard to case.
class TUpdateLists {
public:
    // What a list file may hold: far more than any real list of archive
    // names, far less than a server gone wrong can send.
    static constexpr qint64 MaxListBytes = 1 << 20;

    // The lines of remote that installed does not hold, in remote's order,
    // each name once; blank lines are no names. Takes time in proportion to
    // the two lists' lengths.
    static QStringList NewArchives(const QStringList &remote, const QStringList &installed);
};
