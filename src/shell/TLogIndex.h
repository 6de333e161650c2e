#pragma once
#include <QtGlobal>
#include <vector>

// Where the lines of a log file lie, found from its bytes as they are read
// in pieces: CR LF, LF and a lone CR each end a line, and a last line
// without an end still counts. Holds two numbers a line, never the text.
class TLogIndex {
public:
    // The next piece of the file, which starts at byte offset.
    void Feed(const char *data, qsizetype size, qint64 offset);
    // The file ends at size: a last line without its end is counted.
    void Finish(qint64 size);
    void Clear();

    qsizetype Count() const { return qsizetype(m_starts.size()); }
    qint64 Start(qsizetype line) const { return m_starts[size_t(line)]; }
    // Without the line end.
    qint64 Length(qsizetype line) const { return m_lengths[size_t(line)]; }

private:
    void add(qint64 start, qint64 end);

    std::vector<qint64> m_starts;
    std::vector<qint64> m_lengths;
    qint64 m_lineStart = 0;
    bool m_afterCR = false;   // the byte before was a CR, whose LF may follow
};
