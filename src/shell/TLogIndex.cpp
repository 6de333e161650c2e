#include "TLogIndex.h"

void TLogIndex::Feed(const char *data, qsizetype size, qint64 offset)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            m_afterCR = false;
            continue;
        }
        const qint64 at = offset + i;
        if (c == '\n' && m_afterCR) {
            // The LF of a CR LF: the line was counted at its CR.
            m_afterCR = false;
            m_lineStart = at + 1;
            continue;
        }
        add(m_lineStart, at);
        m_lineStart = at + 1;
        m_afterCR = c == '\r';
    }
}

void TLogIndex::Finish(qint64 size)
{
    if (m_lineStart < size)
        add(m_lineStart, size);
    m_lineStart = size;
    m_afterCR = false;
}

void TLogIndex::Clear()
{
    // Swapped out, so that the memory goes back at once.
    std::vector<qint64>().swap(m_starts);
    std::vector<qint64>().swap(m_lengths);
    m_lineStart = 0;
    m_afterCR = false;
}

void TLogIndex::add(qint64 start, qint64 end)
{
    m_starts.push_back(start);
    m_lengths.push_back(end - start);
}
