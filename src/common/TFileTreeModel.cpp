#include "TFileTreeModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

namespace {

// The most a turn of the event loop spends on taking rows in.
constexpr qint64 SliceMs = 15;

// None lets a view fetch the folder and Requested keeps it from asking twice. Listed stays set
// through a refresh, so the old rows remain in use until the new answer comes. A failed read goes
// back to None, which allows another try.
enum class Listing { None, Requested, Listed };

} // namespace

struct TFileTreeModel::Node {
    TFileTreeEntry entry;
    Node *parent = nullptr;
    int row = 0;                      // while pending, the row it had before its parent's merge
    bool pending = false;             // a row of the parent's merge not yet walked past
    std::vector<std::unique_ptr<Node>> children;   // while merging, the rows walked past
    Listing listing = Listing::None;
    quint64 ticket = 0;               // the answer awaited, 0 for none
    quint64 changes = 0;              // counts the changes of its rows
    quint64 changesAsked = 0;         // that count when its listing was asked for
    std::unique_ptr<Merge> merge;     // an arrived listing not yet fully taken in
};

// Walks the folder's rows and the new listing side by side, both in tree order:
// rows missing from the listing go, entries missing from the rows come in.
// Which is which is looked up once, by name, when the listing arrives, so
// that the walk compares no names. The rows walked past are the folder's
// children; those still ahead wait in `ahead`, from `nextRow` on, and keep
// the rows they had, so that each removal or insertion costs only its own rows.
struct TFileTreeModel::Merge {
    QList<TFileTreeEntry> incoming;
    std::vector<char> incomingIsNew;           // per entry of incoming: no row has it
    qsizetype next = 0;                        // the first entry of incoming not yet placed
    std::vector<std::unique_ptr<Node>> ahead;  // the rows as they were, in order
    std::vector<qsizetype> rowMatch;           // per row of ahead: its entry in incoming, -1 for none
    size_t nextRow = 0;                        // the first row of ahead not yet walked past
    // How far a pending row has moved since the merge began.
    int Shift(const Node &folder) const { return int(folder.children.size()) - int(nextRow); }
};

TFileTreeModel::TFileTreeModel(const QString &folder, const QLocale &sortLocale, QObject *parent,
                               TFileTreeEntries entries)
    : QAbstractItemModel(parent)
    , m_folder(folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath()))
    , m_entries(entries)
    , m_order(sortLocale)
    , m_root(std::make_unique<Node>())
    , m_lister(std::make_unique<TFileTreeLister>(sortLocale, entries))
{
    qRegisterMetaType<TFileTreeListing>();
    auto top = std::make_unique<Node>();
    const QString name = m_folder.isEmpty() ? QStringLiteral("计算机") : QFileInfo(m_folder).fileName();
    top->entry = {name.isEmpty() ? m_folder : name, true};
    top->parent = m_root.get();
    m_root->children.push_back(std::move(top));
    m_root->listing = Listing::Listed;

    m_thread.setObjectName(QStringLiteral("TFileTreeLister"));
    m_lister->moveToThread(&m_thread);
    connect(m_lister.get(), &TFileTreeLister::listed, this, &TFileTreeModel::takeListing);
    m_thread.start(QThread::LowPriority);
    // The top folder is always shown open.
    request(*topFolder());
}

TFileTreeModel::~TFileTreeModel()
{
    // The interruption cuts a long read short and quit ends the thread's event loop. Only once
    // wait has returned is the lister idle for good, so that it can be deleted from this thread.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    m_lister.reset();
}

// ---------------------------------------------------------------------------
// Nodes and paths

TFileTreeModel::Node *TFileTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

TFileTreeModel::Node *TFileTreeModel::topFolder() const
{
    return m_root->children.front().get();
}

int TFileTreeModel::rowsOf(const Node &folder)
{
    const int walked = int(folder.children.size());
    return folder.merge ? walked + int(folder.merge->ahead.size() - folder.merge->nextRow) : walked;
}

TFileTreeModel::Node *TFileTreeModel::childAt(const Node &folder, int row)
{
    const size_t walked = folder.children.size();
    if (size_t(row) < walked)
        return folder.children[size_t(row)].get();
    return folder.merge->ahead[folder.merge->nextRow + (size_t(row) - walked)].get();
}

int TFileTreeModel::rowOf(const Node &node)
{
    return node.pending ? node.row + node.parent->merge->Shift(*node.parent) : node.row;
}

QModelIndex TFileTreeModel::indexOf(const Node &node) const
{
    if (&node == m_root.get())
        return QModelIndex();
    return createIndex(rowOf(node), 0, const_cast<Node *>(&node));
}

QModelIndex TFileTreeModel::topNode() const
{
    return indexOf(*topFolder());
}

bool TFileTreeModel::isDrive(const Node &node) const
{
    return m_folder.isEmpty() && node.parent == topFolder();
}

QString TFileTreeModel::pathOf(const Node &node) const
{
    if (&node == topFolder())
        return m_folder;
    // A drive's path is its root: "C:" alone names the current folder on drive C.
    if (isDrive(node))
        return node.entry.name;
    const QString above = pathOf(*node.parent);
    return above.endsWith(QLatin1Char('/')) ? above + node.entry.name
                                            : above + QLatin1Char('/') + node.entry.name;
}

QString TFileTreeModel::filePath(const QModelIndex &index) const
{
    return index.isValid() ? pathOf(*nodeOf(index)) : QString();
}

bool TFileTreeModel::isFolder(const QModelIndex &index) const
{
    return index.isValid() && nodeOf(index)->entry.isDir;
}

bool TFileTreeModel::segmentsOf(const QString &path, QStringList *segments) const
{
    segments->clear();
    if (m_folder.isEmpty() && path.isEmpty())
        return true;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (m_folder.isEmpty())
        return driveSegmentsOf(clean, segments);
    if (clean == m_folder)
        return true;
    const QString prefix = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
    if (!clean.startsWith(prefix))
        return false;
    *segments = clean.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return true;
}

// The drive's root as the drives are named ("D:/", "/"), then the folders below it.
bool TFileTreeModel::driveSegmentsOf(const QString &clean, QStringList *segments)
{
    const qsizetype slash = clean.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    segments->append(clean.left(slash + 1).toUpper());
    segments->append(clean.mid(slash + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts));
    return true;
}

TFileTreeModel::Node *TFileTreeModel::childNamed(const Node &folder, const QString &name)
{
    for (int row = 0, rows = rowsOf(folder); row < rows; ++row) {
        Node *child = childAt(folder, row);
        if (child->entry.name == name)
            return child;
    }
    return nullptr;
}

TFileTreeModel::Node *TFileTreeModel::findFolder(const QString &path) const
{
    QStringList segments;
    if (!segmentsOf(path, &segments))
        return nullptr;
    Node *node = topFolder();
    for (const QString &name : segments) {
        node = childNamed(*node, name);
        if (!node || !node->entry.isDir)
            return nullptr;
    }
    return node;
}

QModelIndex TFileTreeModel::index(const QString &path, int column)
{
    QStringList segments;
    if (column != 0 || path.isEmpty() || !segmentsOf(path, &segments))
        return QModelIndex();
    Node *node = topFolder();
    for (const QString &name : segments) {
        if (!node->entry.isDir)
            return QModelIndex();
        bringUpToDate(*node);
        node = childNamed(*node, name);
        if (!node)
            return QModelIndex();
    }
    return indexOf(*node);
}

bool TFileTreeModel::isBusy() const
{
    return m_outstanding > 0 || !m_merging.empty();
}

// ---------------------------------------------------------------------------
// The item-model interface

QModelIndex TFileTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || parent.column() > 0)
        return QModelIndex();
    const Node *folder = nodeOf(parent);
    if (row >= rowsOf(*folder))
        return QModelIndex();
    return createIndex(row, 0, childAt(*folder, row));
}

QModelIndex TFileTreeModel::parent(const QModelIndex &child) const
{
    return child.isValid() ? indexOf(*nodeOf(child)->parent) : QModelIndex();
}

int TFileTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : rowsOf(*nodeOf(parent));
}

int TFileTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TFileTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (node == m_root.get())
        return true;
    if (!node->entry.isDir)
        return false;
    // Until a folder has been read it may have rows: it shows that it can be opened.
    return rowsOf(*node) > 0 || node->listing != Listing::Listed
        || (node->merge && node->merge->next < node->merge->incoming.size());
}

QVariant TFileTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Node *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return isDrive(*node) ? QDir::toNativeSeparators(node->entry.name) : node->entry.name;
    case Qt::DecorationRole:
        return icon(node->entry.isDir);
    default:
        return QVariant();
    }
}

Qt::ItemFlags TFileTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!nodeOf(index)->entry.isDir)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

bool TFileTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    return node != m_root.get() && node->entry.isDir && node->listing == Listing::None;
}

void TFileTreeModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        request(*nodeOf(parent));
}

// Asking the provider for each file's own icon takes milliseconds per file.
const QIcon &TFileTreeModel::icon(bool folder) const
{
    if (m_folderIcon.isNull()) {
        const QFileIconProvider provider;
        m_folderIcon = provider.icon(QFileIconProvider::Folder);
        m_fileIcon = provider.icon(QFileIconProvider::File);
    }
    return folder ? m_folderIcon : m_fileIcon;
}

// ---------------------------------------------------------------------------
// Listing

void TFileTreeModel::request(Node &folder)
{
    if (folder.listing == Listing::None)
        folder.listing = Listing::Requested;
    const quint64 ticket = ++m_lastTicket;
    folder.ticket = ticket;
    ++m_outstanding;
    TFileTreeLister *lister = m_lister.get();
    const QString path = pathOf(folder);
    // The lister pairs the rows shown now with its entries; the answer is
    // paired here again if the rows change meanwhile.
    QList<TFileTreeEntry> rows;
    rows.reserve(rowsOf(folder));
    for (int row = 0, count = rowsOf(folder); row < count; ++row)
        rows.append(childAt(folder, row)->entry);
    folder.changesAsked = folder.changes;
    QMetaObject::invokeMethod(
        lister, [lister, ticket, path, rows] { lister->list(ticket, path, rows); }, Qt::QueuedConnection);
}

void TFileTreeModel::refresh()
{
    refreshFolder(*topFolder());
}

// Parents are asked first, so that a folder that is gone is removed with its
// parent's rows before its own answer comes back.
void TFileTreeModel::refreshFolder(Node &folder)
{
    if (folder.listing == Listing::None)
        return;
    request(folder);
    for (int row = 0, rows = rowsOf(folder); row < rows; ++row) {
        Node *child = childAt(folder, row);
        if (child->entry.isDir)
            refreshFolder(*child);
    }
}

void TFileTreeModel::takeListing(quint64 ticket, const QString &path, const TFileTreeListing &listing)
{
    --m_outstanding;
    Node *folder = findFolder(path);
    if (folder && folder->ticket == ticket) {
        folder->ticket = 0;
        if (!accept(*folder, listing))
            emit listingFailed(indexOf(*folder), listing.error);
    }
    scheduleOrSettle();
}

bool TFileTreeModel::accept(Node &folder, const TFileTreeListing &listing)
{
    cancelMerge(folder);
    if (!listing.error.isEmpty()) {
        removeAll(folder);
        folder.listing = Listing::None;
        return false;
    }
    folder.listing = Listing::Listed;
    auto merge = std::make_unique<Merge>();
    merge->incoming = listing.entries;
    merge->ahead = std::move(folder.children);
    folder.children.clear();
    folder.children.reserve(size_t(merge->incoming.size()));
    if (listing.matched && folder.changesAsked == folder.changes && listing.rowMatch.size() == merge->ahead.size()) {
        merge->rowMatch = listing.rowMatch;
        merge->incomingIsNew = listing.entryIsNew;
    } else {
        matchByName(*merge);
    }
    for (const std::unique_ptr<Node> &row : merge->ahead)
        row->pending = true;
    folder.merge = std::move(merge);
    m_merging.push_back(&folder);
    return true;
}

void TFileTreeModel::matchByName(Merge &merge)
{
    QList<TFileTreeEntry> rows;
    rows.reserve(qsizetype(merge.ahead.size()));
    for (const std::unique_ptr<Node> &row : merge.ahead)
        rows.append(row->entry);
    TFileTreeLister::match(rows, merge.incoming, merge.rowMatch, merge.incomingIsNew);
}

void TFileTreeModel::bringUpToDate(Node &folder)
{
    if (folder.listing == Listing::Listed && folder.ticket == 0 && !folder.merge)
        return;
    if (folder.listing != Listing::Listed || folder.ticket != 0) {
        // Never read, or an answer is still on its way: read it here instead.
        folder.ticket = 0;
        if (!accept(folder, TFileTreeLister::read(pathOf(folder), m_order, m_entries)))
            return;
    }
    finishMerge(folder);
    scheduleOrSettle();
}

// ---------------------------------------------------------------------------
// Taking listings in

void TFileTreeModel::scheduleOrSettle()
{
    if (!m_merging.empty()) {
        if (!m_sliceScheduled) {
            m_sliceScheduled = true;
            QTimer::singleShot(0, this, &TFileTreeModel::applySlice);
        }
    } else if (m_outstanding == 0) {
        emit settled();
    }
}

void TFileTreeModel::applySlice()
{
    m_sliceScheduled = false;
    QElapsedTimer clock;
    clock.start();
    // A large folder takes a share of its rows per turn: the view lays all
    // its rows out again after each turn that changed them.
    int budget = m_merging.empty() ? ChunkRows
                                   : std::max<int>(ChunkRows, int(m_merging.front()->merge->incoming.size() / TurnsPerFolder));
    while (!m_merging.empty() && budget > 0 && clock.elapsed() < SliceMs) {
        Node *folder = m_merging.front();
        if (!mergeStep(*folder, budget, &clock))
            break;
        cancelMerge(*folder);
    }
    scheduleOrSettle();
}

bool TFileTreeModel::mergeStep(Node &folder, int &budget, const QElapsedTimer *clock)
{
    Merge &merge = *folder.merge;
    const qsizetype entries = merge.incoming.size();
    const size_t rows = merge.ahead.size();
    int steps = 0;
    while (budget > 0) {
        if (clock && (++steps & 0x3f) == 0 && clock->elapsed() >= SliceMs)
            return false;
        const bool rowsLeft = merge.nextRow < rows;
        const bool entriesLeft = merge.next < entries;
        if (!rowsLeft && !entriesLeft)
            return true;
        if (rowsLeft && entriesLeft && merge.rowMatch[merge.nextRow] == merge.next) {
            // The same entry: the row stays as it is.
            std::unique_ptr<Node> &row = merge.ahead[merge.nextRow++];
            row->pending = false;
            row->row = int(folder.children.size());
            folder.children.push_back(std::move(row));
            ++merge.next;
        } else if (entriesLeft && (!rowsLeft || merge.incomingIsNew[size_t(merge.next)])) {
            // A run of new entries that come before the next row.
            qsizetype end = merge.next + 1;
            while (end < entries && end - merge.next < budget && merge.incomingIsNew[size_t(end)])
                ++end;
            const int count = int(end - merge.next);
            insertChildRows(folder, count);
            budget -= count;
        } else if (merge.rowMatch[merge.nextRow] < 0) {
            // A run of rows that the listing no longer has.
            size_t end = merge.nextRow + 1;
            while (end < rows && int(end - merge.nextRow) < budget && merge.rowMatch[end] < 0)
                ++end;
            const int count = int(end - merge.nextRow);
            removeChildRows(folder, count);
            budget -= count;
        } else {
            // The names sort otherwise than before: the row goes and its
            // entry comes in anew where it belongs now.
            merge.incomingIsNew[size_t(merge.rowMatch[merge.nextRow])] = 1;
            merge.rowMatch[merge.nextRow] = -1;
        }
    }
    return merge.nextRow >= rows && merge.next >= entries;
}

void TFileTreeModel::finishMerge(Node &folder)
{
    int budget = INT_MAX;
    mergeStep(folder, budget, nullptr);
    cancelMerge(folder);
}

// Stops taking a listing in; the rows not yet walked past stay as they are.
void TFileTreeModel::cancelMerge(Node &folder)
{
    if (!folder.merge)
        return;
    Merge &merge = *folder.merge;
    for (size_t i = merge.nextRow; i < merge.ahead.size(); ++i) {
        std::unique_ptr<Node> &row = merge.ahead[i];
        row->pending = false;
        row->row = int(folder.children.size());
        folder.children.push_back(std::move(row));
    }
    folder.merge.reset();
    m_merging.erase(std::remove(m_merging.begin(), m_merging.end(), &folder), m_merging.end());
}

// The merge's next entries, placed after the rows walked past.
void TFileTreeModel::insertChildRows(Node &folder, int count)
{
    Merge &merge = *folder.merge;
    const int row = int(folder.children.size());
    beginInsertRows(indexOf(folder), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        auto node = std::make_unique<Node>();
        node->entry = merge.incoming.at(merge.next + i);
        node->parent = &folder;
        node->row = row + i;
        folder.children.push_back(std::move(node));
    }
    merge.next += count;
    ++folder.changes;
    endInsertRows();
}

// The merge's next rows ahead, which the listing no longer has.
void TFileTreeModel::removeChildRows(Node &folder, int count)
{
    Merge &merge = *folder.merge;
    const int row = int(folder.children.size());
    beginRemoveRows(indexOf(folder), row, row + count - 1);
    for (size_t i = merge.nextRow; i < merge.nextRow + size_t(count); ++i) {
        forgetSubtree(*merge.ahead[i]);
        merge.ahead[i].reset();
    }
    merge.nextRow += size_t(count);
    ++folder.changes;
    endRemoveRows();
}

void TFileTreeModel::removeAll(Node &folder)
{
    if (folder.children.empty())
        return;
    beginRemoveRows(indexOf(folder), 0, int(folder.children.size()) - 1);
    for (const std::unique_ptr<Node> &child : folder.children)
        forgetSubtree(*child);
    folder.children.clear();
    ++folder.changes;
    endRemoveRows();
}

// A node that goes takes its pending merges with it; answers still on their way
// find no folder and are dropped.
void TFileTreeModel::forgetSubtree(Node &node)
{
    cancelMerge(node);
    for (const std::unique_ptr<Node> &child : node.children) {
        if (child->entry.isDir)
            forgetSubtree(*child);
    }
}
