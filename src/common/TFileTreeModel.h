#pragma once
#include "TFileTreeLister.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QThread>

#include <deque>
#include <memory>

class QElapsedTimer;

// The file-system tree of the data-file tree and the folder picker: one folder
// as the single top node, its folders (and files) below it, folders first.
// The folder "" is the computer ("计算机"), whose folders are its drives. Each folder is read when it is first
// opened, by a thread of its own, and its rows arrive in chunks between which
// the window goes on working, so that a folder of thousands of files never
// freezes it. The disk is not watched: only refresh() reads it again, in place,
// so that open folders, the selection and the current node stay where they are.
class TFileTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Rows inserted or removed at most per turn of the event loop, in a
    // folder of up to TurnsPerFolder times as many; a larger folder takes
    // that share of its rows per turn.
    static constexpr int ChunkRows = 500;
    static constexpr int TurnsPerFolder = 8;

    explicit TFileTreeModel(const QString &folder, const QLocale &sortLocale = QLocale(),
                            QObject *parent = nullptr,
                            TFileTreeEntries entries = TFileTreeEntries::FoldersAndFiles);
    ~TFileTreeModel() override;

    // The top folder, cleaned and absolute, without a trailing separator
    // ("" for the computer).
    QString rootFolder() const { return m_folder; }
    QModelIndex topNode() const;
    // The file-system path of a node ("" for none).
    QString filePath(const QModelIndex &index) const;
    bool isFolder(const QModelIndex &index) const;
    // The node of a path at or below the top folder; the folders on the way
    // whose listing has not been taken in yet are read at once, here.
    QModelIndex index(const QString &path, int column = 0);
    // The tree never renames, moves or drops files.
    bool isReadOnly() const { return true; }
    // True while a listing is being read or its rows are being taken in.
    bool isBusy() const;
    // Reads every folder read so far afresh; rows of entries that are gone
    // are removed, new ones inserted, the others kept.
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A folder could not be read; it is left without rows and is read again
    // when it is next opened.
    void listingFailed(const QModelIndex &folder, const QString &error);
    // The last awaited listing has been taken in.
    void settled();

private:
    struct Node;
    struct Merge;

    Node *nodeOf(const QModelIndex &index) const;
    Node *topFolder() const;
    QModelIndex indexOf(const Node &node) const;
    QString pathOf(const Node &node) const;
    bool isDrive(const Node &node) const;
    // The names from the top folder down to a path; false when it lies elsewhere.
    bool segmentsOf(const QString &path, QStringList *segments) const;
    static bool driveSegmentsOf(const QString &clean, QStringList *segments);
    Node *findFolder(const QString &path) const;
    static Node *childNamed(const Node &folder, const QString &name);
    // The rows of a folder, also while a listing is being taken in.
    static int rowsOf(const Node &folder);
    static Node *childAt(const Node &folder, int row);
    static int rowOf(const Node &node);

    void request(Node &folder);
    void refreshFolder(Node &folder);
    void takeListing(quint64 ticket, const QString &folder, const TFileTreeListing &listing);
    // Starts taking in a listing; false when it failed and the folder was emptied.
    bool accept(Node &folder, const TFileTreeListing &listing);
    static void matchByName(Merge &merge);
    void bringUpToDate(Node &folder);

    void applySlice();
    // Works the folder's merge on within the budget of rows (and of time,
    // with a clock); true when it is complete.
    bool mergeStep(Node &folder, int &budget, const QElapsedTimer *clock);
    void finishMerge(Node &folder);
    void cancelMerge(Node &folder);
    void insertChildRows(Node &folder, int count);
    void removeChildRows(Node &folder, int count);
    void removeAll(Node &folder);
    void forgetSubtree(Node &node);
    void scheduleOrSettle();

    const QIcon &icon(bool folder) const;

    QString m_folder;
    TFileTreeEntries m_entries;
    TFileNameOrder m_order;
    std::unique_ptr<Node> m_root;   // above the top node, never shown
    std::deque<Node *> m_merging;   // folders whose listing is being taken in, in arrival order
    quint64 m_lastTicket = 0;
    int m_outstanding = 0;          // requests whose answer has not come back
    bool m_sliceScheduled = false;
    mutable QIcon m_folderIcon;
    mutable QIcon m_fileIcon;
    QThread m_thread;
    std::unique_ptr<TFileTreeLister> m_lister;
};
