#pragma once
#include <QByteArray>

// Bytes as they arrive on a stream, cut into lines (LF or CR LF ends one).
// A line longer than the limit is never held: once a line, or the bytes
// after the last line end, exceed it, the buffer overflows, drops what it
// holds and takes nothing more.
class LineBuffer {
public:
    explicit LineBuffer(qsizetype maxLineLength);

    // Adds what arrived; false once the buffer has overflowed.
    bool append(const char *data, qsizetype size);
    bool overflowed() const { return m_overflowed; }
    bool hasLine() const { return m_lines > 0; }
    // The next whole line without its end; empty when there is none.
    QByteArray takeLine();
    qsizetype maxLineLength() const { return m_maxLine; }
    // Bytes held, taken lines apart.
    qsizetype size() const { return m_bytes.size() - m_start; }

private:
    void overflow();

    qsizetype m_maxLine;
    QByteArray m_bytes;
    qsizetype m_start = 0;     // the first byte not yet taken
    qsizetype m_checked = 0;   // the start of the first line not yet ended
    qsizetype m_searched = 0;  // how far the search for its end has come
    qsizetype m_lines = 0;     // whole lines waiting
    bool m_overflowed = false;
};
