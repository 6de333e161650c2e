#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <optional>

// Recovery copies of the documents that hold unsaved changes, so that a crash
// loses at most the last seconds of typing. A copy is two files in a folder of
// the user's own (never the data folder, never the data file): <id>.<ext>,
// exactly the bytes Save would write, and <id>.json, what the copy is of (its
// path or none, its kind, the file's time on disk when the copy was made).
// The bytes are made on the window's thread (the field maps they are made
// through are shared with it); a thread of the store's own writes them, each
// file replaced atomically, so that the disk never holds up typing. A copy goes when its document is
// saved or its changes are discarded, and every copy of this run goes when the
// store ends with the program; copies of a run that did not end so are left.
class TRecoveryStore : public QObject {
    Q_OBJECT
public:
    // What a document is at the moment of a copy.
    struct Snapshot {
        QByteArray bytes;       // what Save would write (DataFileBytes)
        QString path;           // empty while untitled
        QString extension;      // the kind's extension (".dda")
    };
    // Takes the snapshot of document number; nothing for a document without
    // unsaved changes (or one that is gone).
    using SnapshotSource = std::function<std::optional<Snapshot>(int number)>;

    // A copy left by an earlier run.
    struct LeftCopy {
        QString dataFile;       // the bytes, readable as a data file
        QString path;           // the document's own path; empty: untitled
        QString extension;
        QDateTime written;
        bool diskChanged = false;   // the file on disk changed after the copy
    };
    struct LeftCopies {
        QList<LeftCopy> readable;
        QStringList keptAside;  // copies that could not be read, where they now are
    };

    // Copies come no later than this after a change.
    static constexpr int CopyDelayMs = 2000;

    TRecoveryStore(const QString &folder, SnapshotSource source);
    // Waits for the writes and removes this run's copies: the program ended
    // normally, every question about unsaved changes has been answered.
    ~TRecoveryStore() override;

    // $XDG_STATE_HOME/kelvo/recovery/ for a per-user installation, else the
    // folder recovery/ beside Kelvo.ini (kelvoIni is its path).
    static QString folderFor(bool perUser, const QString &kelvoIni);
    const QString &folder() const { return m_folder; }

    // The document changed: its copy is taken within CopyDelayMs.
    void noteChange(int number);
    // Takes the copies due at once (the timer's work); for tests and benchmarks.
    void writeDue();
    // Takes the snapshot of one document on the calling thread and queues the
    // writing of its copy; false when the source had nothing to copy.
    bool writeCopy(int number);
    // The document was saved, closed or discarded: its copy goes.
    void remove(int number);
    // Blocks until every queued write and removal is done.
    void waitForWrites();

    // The copies of earlier runs, read once at start; unreadable ones are
    // moved aside to unreadable/ and named.
    LeftCopies takeLeftCopies();
    // The left copies are no longer needed (restored, or declined).
    void dropLeftCopies(const QList<LeftCopy> &copies);
    // A left copy that failed to restore goes to unreadable/; its new place.
    QString keepAside(const LeftCopy &copy);

private:
    QString baseName(int number) const;
    QString metaFile(const QString &base) const { return m_folder + base + QStringLiteral(".json"); }
    void queueWrite(const QString &base, const Snapshot &snapshot);
    void queueRemove(const QString &dataName);
    // Moves files to unreadable/; the new place of the first.
    QString moveAside(const QStringList &files);

    QString m_folder;
    SnapshotSource m_source;
    QString m_run;                 // names this run's copies apart from earlier ones
    QSet<int> m_due;               // numbers whose copy is to be taken
    QHash<int, QString> m_written; // number -> name of its copy's data file
    QTimer m_timer;
    QThreadPool m_writer;
};
