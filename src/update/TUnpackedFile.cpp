/*
 * Writes one unpacked file while its caller is still decoding the rest. The caller alternates
 * Slice and Put, then calls Close; Put adds the bytes to the CRC and size on the caller's thread
 * and queues them, and writeOut stores them on the worker's thread. An error there is kept in
 * m_error and thrown by the next Put or by Close.
 */
#include "TUnpackedFile.h"

#include "KelvoError.h"
#include "PlatformFiles.h"

#include <libdeflate.h>

namespace {

// The disk is set to write every megabyte.
constexpr qint64 StartEveryBytes = 1 << 20;
// The expected size is only what the archive states, so above 1 GB no room is reserved and the
// file grows as it is written.
constexpr quint64 MaxReservedBytes = quint64(1) << 30;

} // namespace

TUnpackedFile::TUnpackedFile(const QString &path, quint64 expectedSize, qint64 limit)
    : m_file(path)
    , m_limit(limit)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), m_file.errorString()));
    // The room taken at once costs the writing, and making it durable, less
    // than room found page by page. Where the file system cannot, the file
    // grows as it is written.
    if (expectedSize > 0 && expectedSize <= MaxReservedBytes)
        PlatformFiles::reserveRoom(m_file.handle(), expectedSize);
    for (QByteArray &slice : m_slices)
        slice.resize(SliceBytes);
    m_writing = std::make_unique<TPieceWorker>([this](const QByteArray &piece) { return writeOut(piece); },
                                               WaitingSlices);
}

TUnpackedFile::~TUnpackedFile()
{
    if (m_closed)
        return;
    // The worker goes first, since its function writes to m_file.
    m_writing.reset();
    m_file.close();
    m_file.remove();
}

char *TUnpackedFile::Slice()
{
    QByteArray &next = m_slices[m_next];
    // Put cut this slice to the bytes it held, so it gets its full length back.
    next.resize(SliceBytes);
    return next.data();
}

void TUnpackedFile::Put(qint64 size)
{
    if (size <= 0)
        return;
    // The limit itself is still allowed: with a limit of 100 and 60 bytes taken, 40 more pass and
    // 41 throw, before any of them is queued.
    if (m_limit >= 0 && m_size + quint64(size) > quint64(m_limit))
        throw KelvoError(QStringLiteral("%1: 解压出的内容多于压缩包注明的 %2 字节").arg(PlatformFiles::displayPath(m_file.fileName())).arg(m_limit));
    QByteArray &filled = m_slices[m_next];
    filled.resize(size);
    m_crc = libdeflate_crc32(m_crc, filled.constData(), size_t(size));
    m_size += quint64(size);
    if (!m_writing->Put(filled))
        fail();
    m_next = (m_next + 1) % m_slices.size();
}

void TUnpackedFile::Close()
{
    // Throwing here leaves m_closed false, so the destructor still removes the file.
    if (!m_writing->Finish())
        fail();
    m_file.close();
    m_closed = true;
}

bool TUnpackedFile::writeOut(const QByteArray &piece)
{
    if (m_file.write(piece) != piece.size()) {
        m_error = m_file.errorString();
        return false;
    }
    m_written += piece.size();
    // With full slices of 256 kB the fourth reaches the megabyte: the range from 0 to 1048576 is
    // started and the count begins again from there.
    if (m_written - m_started >= StartEveryBytes) {
        PlatformFiles::startWriting(m_file.handle(), m_started, m_written - m_started);
        m_started = m_written;
    }
    return true;
}

void TUnpackedFile::fail() const
{
    throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(m_file.fileName()), m_error));
}
