/*
 * Cuts a byte stream into lines inside one buffer. append() measures and counts lines as their
 * ends arrive, and takeLine() hands out counted lines from the front. The offsets keep the order
 * m_start, m_checked, m_searched, and an overflow is final.
 */
#include "LineBuffer.h"

#include <cstring>

namespace {

// Taken lines are cut away once they make up this much of the buffer.
constexpr qsizetype CompactBytes = 64 * 1024;

} // namespace

LineBuffer::LineBuffer(qsizetype maxLineLength)
    : m_maxLine(maxLineLength)
{
}

// With a limit of 4, "abcd" and CR may wait for the LF, being 5 bytes, while 6 unended bytes
// overflow.
bool LineBuffer::append(const char *data, qsizetype size)
{
    if (m_overflowed)
        return false;
    m_bytes.append(data, size);
    for (;;) {
        const char *begin = m_bytes.constData();
        const qsizetype from = qMax(m_checked, m_searched);
        const void *found = std::memchr(begin + from, '\n', size_t(m_bytes.size() - from));
        if (!found) {
            m_searched = m_bytes.size();
            // The unended rest may still get the CR of a CR LF.
            if (m_bytes.size() - m_checked > m_maxLine + 1)
                overflow();
            break;
        }
        const qsizetype end = static_cast<const char *>(found) - begin;
        qsizetype length = end - m_checked;
        if (length > 0 && begin[end - 1] == '\r')
            --length;
        if (length > m_maxLine) {
            overflow();
            break;
        }
        ++m_lines;
        m_checked = m_searched = end + 1;
    }
    return !m_overflowed;
}

QByteArray LineBuffer::takeLine()
{
    if (m_lines == 0)
        return QByteArray();
    const qsizetype end = m_bytes.indexOf('\n', m_start);
    qsizetype length = end - m_start;
    if (length > 0 && m_bytes.at(end - 1) == '\r')
        --length;
    QByteArray line = m_bytes.mid(m_start, length);
    m_start = end + 1;
    --m_lines;
    // Waiting until the taken part is at least half means that no more bytes are moved than were
    // taken.
    if (m_start >= CompactBytes && m_start * 2 >= m_bytes.size()) {
        m_bytes.remove(0, m_start);
        m_checked -= m_start;
        m_searched -= m_start;
        m_start = 0;
    }
    return line;
}

void LineBuffer::overflow()
{
    m_overflowed = true;
    m_bytes = QByteArray();
    // Whole lines not yet taken are lost too.
    m_start = m_checked = m_searched = m_lines = 0;
}
