#pragma once
#include "TFileNameOrder.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <vector>

// One entry of a folder: its name and whether it is a folder itself.
struct TFileTreeEntry {
    QString name;
    bool isDir = false;
};

// Which entries a listing holds: the data-file tree shows everything, a
// folder picker only the folders a file manager shows (no hidden ones).
enum class TFileTreeEntries { FoldersAndFiles, VisibleFolders };

// What reading a folder gave: its entries in tree order, or why there are none.
struct TFileTreeListing {
    QList<TFileTreeEntry> entries;
    QString error;          // the text shown to the user, "" when the folder was read
    bool missing = false;   // the folder is gone or is no folder any more: nothing to report
    // When the request named the rows shown (matched): per row, the index of
    // the same entry in entries (-1 for none), and per entry whether no row has it.
    bool matched = false;
    std::vector<qsizetype> rowMatch;
    std::vector<char> entryIsNew;
};
Q_DECLARE_METATYPE(TFileTreeListing)

// Reads folders for the data-file tree on a thread of its own, so that a large
// folder never holds up the window. Each request carries a ticket that comes
// back with its answer; the model drops answers it no longer waits for.
class TFileTreeLister : public QObject {
    Q_OBJECT
public:
    explicit TFileTreeLister(const QLocale &sortLocale,
                             TFileTreeEntries entries = TFileTreeEntries::FoldersAndFiles);

    // The tree's order: folders first, then files, each by name (TFileNameOrder).
    static bool before(const TFileNameOrder &order, const TFileTreeEntry &a, const TFileTreeEntry &b);

    // Reads and sorts one folder where it is called; "" is the computer, whose
    // entries are its drives. Gives up with what it has when the calling
    // thread is asked to stop.
    static TFileTreeListing read(const QString &folder, const TFileNameOrder &order,
                                 TFileTreeEntries entries = TFileTreeEntries::FoldersAndFiles);
    // The drives' roots as folders named "C:/" ("/" where there is one root).
    static QList<TFileTreeEntry> drives();
    // The error text when a folder cannot be listed, "" when it can; missing
    // says that it is gone (or is a file) rather than unreadable.
    static QString listingError(const QString &folder, bool *missing = nullptr);
    // Pairs rows with the same entries of a listing, by name: an entry and a
    // row that have the same name and are both folders or both files.
    static void match(const QList<TFileTreeEntry> &rows, const QList<TFileTreeEntry> &entries,
                      std::vector<qsizetype> &rowMatch, std::vector<char> &entryIsNew);

    // Reads the folder and pairs its entries with the rows shown.
    void list(quint64 ticket, const QString &folder, const QList<TFileTreeEntry> &rows);

signals:
    void listed(quint64 ticket, const QString &folder, const TFileTreeListing &listing);

private:
    TFileNameOrder m_order;
    TFileTreeEntries m_entries;
};
