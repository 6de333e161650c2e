/*
 * Reads a folder, sorts its entries with folders first, and pairs them with the rows a tree
 * already shows. The model queues list() onto the lister's thread, where read() and match() do the
 * work and the signal carries the answer back with its ticket. The model also calls read()
 * directly when it cannot wait; being static, it works on the order it is handed and shares
 * nothing with the lister. An interruption of the running thread cuts the work short.
 */
#include "TFileTreeLister.h"
#include "PlatformFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

// Sort keys make the sort of a large folder several times faster than
// comparing the names with the collator. Names are folded first: the plain
// locale's keys would keep case apart.
void sortByCollator(QList<TFileTreeEntry> &entries, const QCollator &collator)
{
    struct Keyed {
        QCollatorSortKey key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        keyed.push_back({collator.sortKey(entries.at(i).name.toCaseFolded()), i});
    // The comparison looks entries up by index, so they must stay in place until the sort is done.
    // Equal keys fall back to the plain names, the same last step as in TFileNameOrder::compare().
    std::sort(keyed.begin(), keyed.end(), [&entries](const Keyed &a, const Keyed &b) {
        const TFileTreeEntry &x = entries.at(a.index);
        const TFileTreeEntry &y = entries.at(b.index);
        if (x.isDir != y.isDir)
            return x.isDir;
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : x.name < y.name;
    });
    QList<TFileTreeEntry> sorted;
    sorted.reserve(entries.size());
    for (const Keyed &k : keyed)
        sorted.append(std::move(entries[k.index]));
    entries = std::move(sorted);
}

void sortEntries(QList<TFileTreeEntry> &entries, const TFileNameOrder &order)
{
    // One name outside the table sends the whole folder to the collator, so a single way of
    // comparing serves the entire sort. An empty folder counts as table names and needs no
    // collator.
    const bool byTable = std::all_of(entries.cbegin(), entries.cend(), [&](const TFileTreeEntry &entry) {
        return order.takesByTable(entry.name);
    });
    if (!byTable) {
        sortByCollator(entries, order.collator());
        return;
    }
    std::sort(entries.begin(), entries.end(), [&order](const TFileTreeEntry &a, const TFileTreeEntry &b) {
        return TFileTreeLister::before(order, a, b);
    });
}

} // namespace

TFileTreeLister::TFileTreeLister(const QLocale &sortLocale, TFileTreeEntries entries)
    : m_order(sortLocale)
    , m_entries(entries)
{
}

bool TFileTreeLister::before(const TFileNameOrder &order, const TFileTreeEntry &a, const TFileTreeEntry &b)
{
    if (a.isDir != b.isDir)
        return a.isDir;
    return order.before(a.name, b.name);
}

QString TFileTreeLister::listingError(const QString &folder, bool *missing)
{
    if (missing)
        *missing = false;
    std::error_code error;
    // Opened only to learn the reason for a failure: QDirIterator reports none, and an unreadable
    // folder would look like an empty one.
    const std::filesystem::directory_iterator it(PlatformFiles::nativePath(folder), error);
    if (!error)
        return QString();
    // A file now standing where the folder was counts as missing too.
    if (missing)
        *missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    return QStringLiteral("无法列出文件夹“%1”：%2").arg(PlatformFiles::displayPath(folder),
                                                   QString::fromLocal8Bit(error.message().c_str()));
}

TFileTreeListing TFileTreeLister::read(const QString &folder, const TFileNameOrder &order,
                                       TFileTreeEntries entries)
{
    TFileTreeListing listing;
    if (folder.isEmpty()) {
        listing.entries = drives();
        return listing;
    }
    listing.error = listingError(folder, &listing.missing);
    if (!listing.error.isEmpty()) {
        // A missing folder comes back without text and without entries, so the model takes its
        // rows away and reports nothing.
        if (listing.missing)
            listing.error.clear();
        return listing;
    }
    const QDir::Filters filters = entries == TFileTreeEntries::VisibleFolders
        ? QDir::AllDirs | QDir::NoDotAndDotDot
        : QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    QDirIterator it(folder, filters);
    while (it.hasNext()) {
        it.next();
        // isDir() follows links, so a link to a folder is listed as a folder.
        listing.entries.append({it.fileName(), it.fileInfo().isDir()});
        // Asked once every 256 entries. What is returned then is incomplete and unsorted.
        if ((listing.entries.size() & 0xff) == 0 && stopRequested())
            return listing;
    }
    sortEntries(listing.entries, order);
    return listing;
}

// In the system's order (by letter on Windows), each named by its root ("C:/").
QList<TFileTreeEntry> TFileTreeLister::drives()
{
    QList<TFileTreeEntry> entries;
    const QFileInfoList roots = QDir::drives();
    // The whole path serves as the name, since a root has no file name.
    for (const QFileInfo &root : roots)
        entries.append({root.filePath(), true});
    return entries;
}

void TFileTreeLister::match(const QList<TFileTreeEntry> &rows, const QList<TFileTreeEntry> &entries,
                            std::vector<qsizetype> &rowMatch, std::vector<char> &entryIsNew)
{
    // These starting values are already the answer when either list is empty: every entry is new
    // and no row has a match.
    entryIsNew.assign(size_t(entries.size()), 1);
    rowMatch.assign(size_t(rows.size()), -1);
    if (entries.isEmpty() || rows.isEmpty())
        return;
    QHash<QString, qsizetype> byName;
    byName.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        byName.insert(entries.at(i).name, i);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const TFileTreeEntry &shown = rows.at(row);
        const auto found = byName.constFind(shown.name);
        // A file replaced by a folder of the same name is no match: the row goes and the entry
        // comes in as new. With rows a, b and entries b, c, all files, rowMatch becomes -1, 0 and
        // entryIsNew 0, 1.
        if (found != byName.constEnd() && entries.at(*found).isDir == shown.isDir) {
            rowMatch[size_t(row)] = *found;
            entryIsNew[size_t(*found)] = 0;
        }
    }
}

void TFileTreeLister::list(quint64 ticket, const QString &folder, const QList<TFileTreeEntry> &rows)
{
    // Requests still queued when the thread is told to stop end here without an answer.
    if (stopRequested())
        return;
    TFileTreeListing listing = read(folder, m_order, m_entries);
    // A listing that failed or was cut short stays unmatched, but is still sent, because the model
    // counts the answers it is owed.
    if (listing.error.isEmpty() && !stopRequested()) {
        match(rows, listing.entries, listing.rowMatch, listing.entryIsNew);
        listing.matched = true;
    }
    emit listed(ticket, folder, listing);
}
