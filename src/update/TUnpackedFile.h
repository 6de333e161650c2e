#pragma once
#include "TPieceWorker.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <memory>

// A file being unpacked, filled slice by slice: a slice is written out on a
// thread of its own while the next is decoded, and the disk starts on it at
// once, so that making the file durable later waits for little. The CRC-32
// of the bytes is worked out on the way. A file not closed is removed.
class TUnpackedFile {
public:
    // Of a size that keeps the few slices in use cheap to make (fresh memory
    // costs a page fault per 4 kB) and warm in the processor's cache.
    static constexpr qint64 SliceBytes = 256 * 1024;

    // expectedSize: what the archive says the entry holds, 0 when unknown;
    // limit: the most bytes it may bring (negative: no limit).
    // Throws KelvoError when the file cannot be made.
    TUnpackedFile(const QString &path, quint64 expectedSize, qint64 limit = -1);
    ~TUnpackedFile();
    TUnpackedFile(const TUnpackedFile &) = delete;
    TUnpackedFile &operator=(const TUnpackedFile &) = delete;

    // The next slice to fill, SliceBytes long.
    char *Slice();
    // Hands on the first size bytes of the slice filled. Throws KelvoError
    // when writing has failed or the bytes go beyond the limit.
    void Put(qint64 size);
    // Waits for the writing. Throws KelvoError when it failed.
    void Close();

    quint32 Crc() const { return m_crc; }
    quint64 Size() const { return m_size; }

private:
    bool writeOut(const QByteArray &piece);
    [[noreturn]] void fail() const;

    static constexpr size_t WaitingSlices = 2;
    QFile m_file;
    QString m_error;
    // More slices than can be waiting or in writing, so that the one filled
    // next is free again.
    std::array<QByteArray, WaitingSlices + 2> m_slices;
    size_t m_next = 0;
    quint32 m_crc = 0;
    quint64 m_size = 0;
    qint64 m_limit = -1;
    qint64 m_written = 0;  // by the writing thread
    qint64 m_started = 0;  // what the disk has been set to write
    bool m_closed = false;
    std::unique_ptr<TPieceWorker> m_writing;
};
