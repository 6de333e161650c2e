#include "TLogLines.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "TextCodec.h"

#include <QFileInfo>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Read per turn of the event loop: a few milliseconds of work.
constexpr qint64 PieceBytes = 4 * 1024 * 1024;
// The list shows no more of a line than this (its scroll extent is 800 px).
constexpr qint64 ShownBytes = 4096;

} // namespace

TLogLines::TLogLines(QObject *parent)
    : QAbstractListModel(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TLogLines::indexPiece);
}

void TLogLines::Open(const QString &path)
{
    Release();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    RegularFile::refuseSpecial(path);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        throw KelvoError(QStringLiteral("%1: %2").arg(path, m_file.errorString()));
    m_size = m_file.size();
    m_indexed = false;
    m_piece.resize(qsizetype(qMin(PieceBytes, qMax<qint64>(m_size, 1))));
    // The first piece at once, so that the list shows the log's start with the window.
    indexPiece();
    if (!m_indexed)
        m_timer->start();
}

void TLogLines::Release()
{
    m_timer->stop();
    beginResetModel();
    m_index.Clear();
    m_shownRows = 0;
    m_file.close();
    m_size = m_read = 0;
    m_indexed = true;
    m_piece = QByteArray();
    endResetModel();
#ifdef __GLIBC__
    // Freed blocks of a large log's index would otherwise stay with the process.
    ::malloc_trim(0);
#endif
}

void TLogLines::indexPiece()
{
    if (m_indexed)
        return;
    const qint64 want = qMin<qint64>(m_size - m_read, m_piece.size());
    qint64 got = 0;
    if (want > 0 && m_file.seek(m_read))
        got = m_file.read(m_piece.data(), want);
    if (got > 0) {
        m_index.Feed(m_piece.constData(), qsizetype(got), m_read);
        m_read += got;
    }
    // The file as it stood when opened; one that shrank ends where it ends.
    if (got <= 0 || m_read >= m_size) {
        m_index.Finish(m_read);
        m_indexed = true;
        m_timer->stop();
        m_piece = QByteArray();
    }
    if (m_index.Count() > m_shownRows) {
        beginInsertRows(QModelIndex(), int(m_shownRows), int(m_index.Count() - 1));
        m_shownRows = m_index.Count();
        endInsertRows();
    }
    if (m_indexed)
        emit Indexed();
}

void TLogLines::IndexAll()
{
    while (!m_indexed)
        indexPiece();
}

QByteArray TLogLines::lineBytes(qsizetype line, qint64 maxLength) const
{
    const qint64 length = qMin(m_index.Length(line), maxLength);
    if (length <= 0 || !m_file.seek(m_index.Start(line)))
        return QByteArray();
    return m_file.read(length);
}

QStringList TLogLines::AllLines()
{
    IndexAll();
    QStringList lines;
    for (qsizetype i = 0; i < m_index.Count(); ++i)
        lines.append(TextCodec::decode(lineBytes(i, m_index.Length(i))));
    return lines;
}

void TLogLines::SaveCopy(const QString &path)
{
    IndexAll();
    AtomicFile copy(path);
    copy.allowWritingInPlace();
    bool written = copy.open();
    for (qsizetype i = 0; written && i < m_index.Count(); ++i) {
        // The line's own bytes, as the list holds them.
        const QByteArray line = lineBytes(i, m_index.Length(i)) + "\r\n";
        written = copy.device()->write(line) == line.size();
    }
    if (!written || !copy.commit())
        throw KelvoError(QStringLiteral("%1: %2").arg(path, copy.errorString()));
}

int TLogLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shownRows);
}

QVariant TLogLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shownRows || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return TextCodec::decode(lineBytes(index.row(), ShownBytes));
}
