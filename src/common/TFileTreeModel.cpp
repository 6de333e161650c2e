/*
 * Keeps a tree of nodes for the folders read so far and changes it in small steps on the model's
 * own thread. Request queues a read on the worker thread, TakeListing matches the answer by path
 * and ticket, Accept turns it into a pending merge, and ApplySlice works off the merges in
 * m_merging, one slice per turn of the event loop, until Settled is emitted. BringUpToDate is the
 * short way for path lookups: it reads and merges at once. A folder stands in m_merging as long as
 * it has a merge, so the two must be changed together.
 */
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

// The kind counts too: when a file x gives way to a folder x, the folder comes in as a new row and
// the file's row goes, so no node ever changes its kind.
bool same(const TFileTreeEntry &a, const TFileTreeEntry &b)
{
    return a.isDir == b.isDir && a.name == b.name;
}

} // namespace

// Each node below the root is owned by its parent through a unique_ptr, so its address stays the
// same while siblings come and go; model indexes carry that address. The row field must equal the
// node's place in children, since IndexOf builds indexes from it.
struct TFileTreeModel::Node {
    TFileTreeEntry entry;
    Node *parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
    Listing listing = Listing::None;
    quint64 ticket = 0;               // the answer awaited, 0 for none
    std::unique_ptr<Merge> merge;     // an arrived listing not yet fully taken in
};

// Walks the folder's rows and the new listing side by side, both in tree order:
// rows missing from the listing go, entries missing from the rows come in.
struct TFileTreeModel::Merge {
    QList<TFileTreeEntry> incoming;
    qsizetype next = 0;   // the first entry of incoming not yet placed
    int row = 0;          // the first row not yet compared
};

TFileTreeModel::TFileTreeModel(const QString &folder, const QLocale &sortLocale, QObject *parent,
                               TFileTreeEntries entries)
    : QAbstractItemModel(parent)
    , m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
    , m_entries(entries)
    , m_order(sortLocale)
    , m_root(std::make_unique<Node>())
    , m_lister(std::make_unique<TFileTreeLister>(sortLocale, entries))
{
    qRegisterMetaType<TFileTreeListing>();
    auto top = std::make_unique<Node>();
    const QString name = QFileInfo(m_folder).fileName();
    // The file name is empty for a file-system root such as /, which then shows its whole path.
    top->entry = {name.isEmpty() ? m_folder : name, true};
    top->parent = m_root.get();
    m_root->children.push_back(std::move(top));
    m_root->listing = Listing::Listed;

    m_thread.setObjectName(QStringLiteral("TFileTreeLister"));
    m_lister->moveToThread(&m_thread);
    connect(m_lister.get(), &TFileTreeLister::Listed, this, &TFileTreeModel::TakeListing);
    m_thread.start(QThread::LowPriority);
    // The top folder is always shown open.
    Request(*Top());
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

TFileTreeModel::Node *TFileTreeModel::NodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

TFileTreeModel::Node *TFileTreeModel::Top() const
{
    return m_root->children.front().get();
}

QModelIndex TFileTreeModel::IndexOf(const Node &node) const
{
    if (&node == m_root.get())
        return QModelIndex();
    return createIndex(node.row, 0, const_cast<Node *>(&node));
}

QModelIndex TFileTreeModel::TopNode() const
{
    return IndexOf(*Top());
}

// Climbs to the top node and adds one name per level on the way back. The hidden root has no
// parent and must not be passed in. A top folder of / already ends in the separator, so etc below
// it gives /etc, not //etc.
QString TFileTreeModel::PathOf(const Node &node) const
{
    if (&node == Top())
        return m_folder;
    const QString above = PathOf(*node.parent);
    return above.endsWith(QLatin1Char('/')) ? above + node.entry.name
                                            : above + QLatin1Char('/') + node.entry.name;
}

QString TFileTreeModel::FilePath(const QModelIndex &index) const
{
    return index.isValid() ? PathOf(*NodeOf(index)) : QString();
}

bool TFileTreeModel::IsFolder(const QModelIndex &index) const
{
    return index.isValid() && NodeOf(index)->entry.isDir;
}

bool TFileTreeModel::SegmentsOf(const QString &path, QStringList *segments) const
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    segments->clear();
    if (clean == m_folder)
        return true;
    // The trailing separator keeps siblings out: with the top folder /data, the path /data2/a does
    // not start with /data/.
    const QString prefix = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
    if (!clean.startsWith(prefix))
        return false;
    *segments = clean.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return true;
}

TFileTreeModel::Node *TFileTreeModel::Child(const Node &folder, const QString &name)
{
    for (const std::unique_ptr<Node> &child : folder.children) {
        if (child->entry.name == name)
            return child.get();
    }
    return nullptr;
}

TFileTreeModel::Node *TFileTreeModel::FindFolder(const QString &path) const
{
    QStringList segments;
    if (!SegmentsOf(path, &segments))
        return nullptr;
    Node *node = Top();
    for (const QString &name : segments) {
        node = Child(*node, name);
        if (!node || !node->entry.isDir)
            return nullptr;
    }
    return node;
}

QModelIndex TFileTreeModel::index(const QString &path, int column)
{
    QStringList segments;
    if (column != 0 || path.isEmpty() || !SegmentsOf(path, &segments))
        return QModelIndex();
    Node *node = Top();
    for (const QString &name : segments) {
        if (!node->entry.isDir)
            return QModelIndex();
        // The folder's rows must be complete before the child is looked up, as the child may not
        // have been inserted yet. Rows can therefore come and go, with the usual model signals,
        // during this call.
        BringUpToDate(*node);
        node = Child(*node, name);
        if (!node)
            return QModelIndex();
    }
    return IndexOf(*node);
}

bool TFileTreeModel::IsBusy() const
{
    return m_outstanding > 0 || !m_merging.empty();
}

// ---------------------------------------------------------------------------
// The item-model interface

QModelIndex TFileTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || parent.column() > 0)
        return QModelIndex();
    const Node *folder = NodeOf(parent);
    if (row >= int(folder->children.size()))
        return QModelIndex();
    return createIndex(row, 0, folder->children[size_t(row)].get());
}

QModelIndex TFileTreeModel::parent(const QModelIndex &child) const
{
    return child.isValid() ? IndexOf(*NodeOf(child)->parent) : QModelIndex();
}

int TFileTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : int(NodeOf(parent)->children.size());
}

int TFileTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// A folder that has been read but has no rows yet still counts as having children while its merge
// holds entries to insert; otherwise it would look empty between two slices.
bool TFileTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = NodeOf(parent);
    if (node == m_root.get())
        return true;
    if (!node->entry.isDir)
        return false;
    // Until a folder has been read it may have rows: it shows that it can be opened.
    return !node->children.empty() || node->listing != Listing::Listed
        || (node->merge && node->merge->next < node->merge->incoming.size());
}

QVariant TFileTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Node *node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->entry.name;
    case Qt::DecorationRole:
        return Icon(node->entry.isDir);
    default:
        return QVariant();
    }
}

Qt::ItemFlags TFileTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!NodeOf(index)->entry.isDir)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

bool TFileTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = NodeOf(parent);
    return node != m_root.get() && node->entry.isDir && node->listing == Listing::None;
}

void TFileTreeModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        Request(*NodeOf(parent));
}

// Asking the provider for each file's own icon takes milliseconds per file.
const QIcon &TFileTreeModel::Icon(bool folder) const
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

void TFileTreeModel::Request(Node &folder)
{
    if (folder.listing == Listing::None)
        folder.listing = Listing::Requested;
    // The new ticket replaces the one the folder was waiting for, so TakeListing drops an earlier
    // answer still on its way. The path is worked out here and copied into the call, which keeps
    // the worker thread away from the nodes.
    const quint64 ticket = ++m_lastTicket;
    folder.ticket = ticket;
    ++m_outstanding;
    TFileTreeLister *lister = m_lister.get();
    const QString path = PathOf(folder);
    QMetaObject::invokeMethod(
        lister, [lister, ticket, path] { lister->List(ticket, path); }, Qt::QueuedConnection);
}

void TFileTreeModel::Refresh()
{
    RefreshFolder(*Top());
}

// Parents are asked first, so that a folder that is gone is removed with its
// parent's rows before its own answer comes back.
void TFileTreeModel::RefreshFolder(Node &folder)
{
    if (folder.listing == Listing::None)
        return;
    Request(folder);
    for (const std::unique_ptr<Node> &child : folder.children) {
        if (child->entry.isDir)
            RefreshFolder(*child);
    }
}

void TFileTreeModel::TakeListing(quint64 ticket, const QString &path, const TFileTreeListing &listing)
{
    // Counted down even for an answer that is then dropped, since each request adds one and
    // Settled waits for zero. The folder is looked up by path because its node may have been
    // removed in the meantime.
    --m_outstanding;
    Node *folder = FindFolder(path);
    if (folder && folder->ticket == ticket) {
        folder->ticket = 0;
        if (!Accept(*folder, listing))
            emit ListingFailed(IndexOf(*folder), listing.error);
    }
    ScheduleOrSettle();
}

bool TFileTreeModel::Accept(Node &folder, const TFileTreeListing &listing)
{
    if (!listing.error.isEmpty()) {
        CancelMerge(folder);
        if (!folder.children.empty())
            RemoveRows(folder, 0, int(folder.children.size()));
        folder.listing = Listing::None;
        return false;
    }
    folder.listing = Listing::Listed;
    // A merge still under way is replaced by the newer listing and starts again at row 0. The
    // folder keeps its place in the queue and must not be queued twice.
    if (!folder.merge)
        m_merging.push_back(&folder);
    folder.merge = std::make_unique<Merge>();
    folder.merge->incoming = listing.entries;
    return true;
}

void TFileTreeModel::BringUpToDate(Node &folder)
{
    if (folder.listing == Listing::Listed && folder.ticket == 0 && !folder.merge)
        return;
    // Clearing the ticket makes TakeListing drop the answer still on its way, though that request
    // goes on counting in m_outstanding until it arrives.
    if (folder.listing != Listing::Listed || folder.ticket != 0) {
        // Never read, or an answer is still on its way: read it here instead.
        folder.ticket = 0;
        if (!Accept(folder, TFileTreeLister::Read(PathOf(folder), m_order, m_entries)))
            return;
    }
    FinishMerge(folder);
    ScheduleOrSettle();
}

// ---------------------------------------------------------------------------
// Taking listings in

void TFileTreeModel::ScheduleOrSettle()
{
    if (!m_merging.empty()) {
        // One timer shot at a time: an answer or a path lookup can lead here while a slice is
        // already waiting.
        if (!m_sliceScheduled) {
            m_sliceScheduled = true;
            QTimer::singleShot(0, this, &TFileTreeModel::ApplySlice);
        }
    } else if (m_outstanding == 0) {
        emit Settled();
    }
}

void TFileTreeModel::ApplySlice()
{
    m_sliceScheduled = false;
    QElapsedTimer clock;
    clock.start();
    int budget = ChunkRows;
    // The row budget and the clock are shared by the folders handled in this turn. With 1200 new
    // files in one folder and time to spare, three turns insert 500, 500 and 200 rows.
    while (!m_merging.empty() && budget > 0 && clock.elapsed() < SliceMs) {
        Node *folder = m_merging.front();
        if (!MergeStep(*folder, budget, &clock))
            break;
        folder->merge.reset();
        m_merging.pop_front();
    }
    ScheduleOrSettle();
}

// Relies on rows and listing both being in the order of Before. Rows a, c against a listing of b,
// c: a sorts before b and is removed, b sorts before c and is inserted at row 0, then c matches c.
// The position is kept in the merge, so the next call carries on where this one stopped.
bool TFileTreeModel::MergeStep(Node &folder, int &budget, const QElapsedTimer *clock)
{
    Merge &merge = *folder.merge;
    const QList<TFileTreeEntry> &incoming = merge.incoming;
    const std::vector<std::unique_ptr<Node>> &rows = folder.children;
    const auto rowAt = [&rows](int row) -> const TFileTreeEntry & { return rows[size_t(row)]->entry; };
    const auto before = [this](const TFileTreeEntry &a, const TFileTreeEntry &b) {
        return TFileTreeLister::Before(m_order, a, b);
    };
    int steps = 0;
    while (budget > 0) {
        // Unchanged rows cost no budget, so a long run of them is limited by the clock alone,
        // which is read at every 64th step.
        if (clock && (++steps & 0x3f) == 0 && clock->elapsed() >= SliceMs)
            return false;
        const bool rowsLeft = merge.row < int(rows.size());
        const bool entriesLeft = merge.next < incoming.size();
        if (!rowsLeft && !entriesLeft)
            return true;
        if (rowsLeft && entriesLeft && same(rowAt(merge.row), incoming.at(merge.next))) {
            ++merge.row;
            ++merge.next;
            continue;
        }
        if (rowsLeft && (!entriesLeft || before(rowAt(merge.row), incoming.at(merge.next)))) {
            // A run of rows that the listing no longer has.
            int end = merge.row + 1;
            while (end < int(rows.size()) && end - merge.row < budget
                   && (!entriesLeft || before(rowAt(end), incoming.at(merge.next))))
                ++end;
            budget -= end - merge.row;
            // Neighbouring rows go in a single call, cut off at the budget. The position stays
            // put, because the rows that follow move up into it.
            RemoveRows(folder, merge.row, end - merge.row);
        } else {
            // A run of new entries that come before the next row.
            qsizetype end = merge.next + 1;
            while (end < incoming.size() && end - merge.next < budget
                   && (!rowsLeft || before(incoming.at(end), rowAt(merge.row))))
                ++end;
            const int count = int(end - merge.next);
            InsertRows(folder, merge.row, merge.next, count);
            merge.row += count;
            merge.next = end;
            budget -= count;
        }
    }
    // The budget can run out on the very last row; the merge is then complete all the same.
    return merge.row >= int(rows.size()) && merge.next >= incoming.size();
}

// Without a row limit or a clock the merge runs to its end in one call. CancelMerge then only
// tidies up, taking the folder out of the queue wherever it stands.
void TFileTreeModel::FinishMerge(Node &folder)
{
    int budget = INT_MAX;
    MergeStep(folder, budget, nullptr);
    CancelMerge(folder);
}

void TFileTreeModel::CancelMerge(Node &folder)
{
    if (!folder.merge)
        return;
    folder.merge.reset();
    m_merging.erase(std::remove(m_merging.begin(), m_merging.end(), &folder), m_merging.end());
}

void TFileTreeModel::InsertRows(Node &folder, int row, qsizetype first, int count)
{
    std::vector<std::unique_ptr<Node>> fresh;
    fresh.reserve(size_t(count));
    const QList<TFileTreeEntry> &incoming = folder.merge->incoming;
    for (qsizetype i = first; i < first + count; ++i) {
        auto node = std::make_unique<Node>();
        node->entry = incoming.at(i);
        node->parent = &folder;
        fresh.push_back(std::move(node));
    }
    beginInsertRows(IndexOf(folder), row, row + count - 1);
    auto &rows = folder.children;
    rows.insert(rows.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // The later siblings have moved, and their row numbers must be right before endInsertRows,
    // when views start asking for indexes again.
    for (size_t i = size_t(row); i < rows.size(); ++i)
        rows[i]->row = int(i);
    endInsertRows();
}

void TFileTreeModel::RemoveRows(Node &folder, int row, int count)
{
    beginRemoveRows(IndexOf(folder), row, row + count - 1);
    auto &rows = folder.children;
    // Merges in the doomed subtrees are dropped before the nodes are destroyed, since m_merging
    // holds plain pointers to them.
    for (int i = row; i < row + count; ++i)
        ForgetSubtree(*rows[size_t(i)]);
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    for (size_t i = size_t(row); i < rows.size(); ++i)
        rows[i]->row = int(i);
    endRemoveRows();
}

// A node that goes takes its pending merges with it; answers still on their way
// find no folder and are dropped.
void TFileTreeModel::ForgetSubtree(Node &node)
{
    CancelMerge(node);
    for (const std::unique_ptr<Node> &child : node.children) {
        if (child->entry.isDir)
            ForgetSubtree(*child);
    }
}
