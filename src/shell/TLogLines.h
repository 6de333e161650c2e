#pragma once
#include "TLogIndex.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFile>
#include <QStringList>

class QTimer;

// The lines of a log file as the viewer's list shows them, read from the
// file when shown: a log of any size is never held in memory, only where its
// lines lie, and that is found a piece at a time from the event loop, so the
// window stays responsive while a large log is opened.
class TLogLines : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TLogLines(QObject *parent = nullptr);

    // Starts showing the file (none when it does not exist). Throws
    // SpecialFileError for a pipe or a device, KelvoError when it cannot be read.
    void Open(const QString &path);
    // Forgets the file and the memory its lines took.
    void Release();
    bool IsIndexed() const { return m_indexed; }
    // Finds the rest of the lines at once (a save, a test).
    void IndexAll();
    // Every line as shown.
    QStringList AllLines();
    // Writes the lines as shown, each with its own bytes and ended by CR LF;
    // throws KelvoError.
    void SaveCopy(const QString &path);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void Indexed();

private:
    void indexPiece();
    QByteArray lineBytes(qsizetype line, qint64 maxLength) const;

    mutable QFile m_file;
    qint64 m_size = 0;
    qint64 m_read = 0;
    bool m_indexed = true;
    TLogIndex m_index;
    qsizetype m_shownRows = 0;
    QByteArray m_piece;
    QTimer *m_timer = nullptr;
};
