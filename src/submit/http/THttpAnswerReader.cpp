/*
 * Reads one HTTP answer from bytes that arrive in pieces of any size and collects its body up to a
 * limit. Feed appends to m_pending and runs the reader of the current step until one lacks bytes,
 * fails or the answer is complete; End settles what a closed connection means at that step.
 * ParseHead chooses the framing, and StartBody turns it into the first body step. Once m_state
 * leaves Reading, further calls just return it.
 */
#include "THttpAnswerReader.h"

#include <QList>

namespace {

QByteArray withoutCr(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Empty text counts as not numeric, so a blank Content-Length is refused.
bool allDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whole megabytes are shown as such: 8388608 gives "8 MB", while 1500000 is shown in bytes.
QString megabytes(qint64 bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 字节").arg(bytes);
}

} // namespace

THttpAnswerReader::THttpAnswerReader(qint64 maxBodyBytes)
    : m_maxBody(maxBodyBytes)
{
}

// The first failure stands, since Feed and End do nothing more afterwards. The body received so
// far is kept, except by FailTooLarge.
THttpAnswerReader::State THttpAnswerReader::Fail(const QString &why)
{
    m_state = State::Failed;
    m_error = why;
    m_pending.clear();
    return m_state;
}

THttpAnswerReader::State THttpAnswerReader::FailTooLarge()
{
    m_tooLarge = true;
    m_body.clear();
    return Fail(QStringLiteral("服务器的应答超过 %1，已停止接收").arg(megabytes(m_maxBody)));
}

THttpAnswerReader::State THttpAnswerReader::Feed(const char *data, qsizetype size)
{
    if (m_state != State::Reading)
        return m_state;
    m_pending.append(data, size);
    bool progress = true;
    // A step returns true when the reading can go on at once, and false when it needs more bytes
    // or has failed. One Feed can thus carry an answer from its head to its end.
    while (progress && m_state == State::Reading) {
        switch (m_step) {
        case Step::Head: progress = ReadHead(); break;
        case Step::Body: progress = ReadBody(); break;
        case Step::ChunkSize: progress = ReadChunkSize(); break;
        case Step::ChunkData: progress = ReadChunkData(); break;
        case Step::ChunkEnd: progress = ReadChunkEnd(); break;
        case Step::Trailer: progress = ReadTrailer(); break;
        case Step::Finished:
            m_state = State::Done;
            // Bytes after the end of the answer are dropped.
            m_pending.clear();
            break;
        }
    }
    return m_state;
}

THttpAnswerReader::State THttpAnswerReader::End()
{
    if (m_state != State::Reading)
        return m_state;
    switch (m_step) {
    case Step::Head:
        // An interim answer leaves m_headDone false, so a connection closed right after one is
        // reported as no answer at all.
        return Fail(m_pending.isEmpty() && !m_headDone ? QStringLiteral("服务器未作应答就断开了连接")
                                                       : QStringLiteral("服务器在应答头收完之前断开了连接"));
    case Step::Body:
        // Without a declared length, the close is the regular end of the body.
        if (m_framing == Framing::UntilClose) {
            m_state = State::Done;
            return m_state;
        }
        return Fail(QStringLiteral("应答不完整：服务器声明 %1 字节，只收到 %2 字节后就断开了连接")
                        .arg(m_length + m_body.size())
                        .arg(m_body.size()));
    case Step::Finished:
        m_state = State::Done;
        return m_state;
    default:
        return Fail(QStringLiteral("应答不完整：分块传送的应答没有收完，服务器就断开了连接"));
    }
}

// One line ending in LF (a CR before it dropped); false while it is not all in.
bool THttpAnswerReader::TakeLine(QByteArray *line, qsizetype max)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0) {
        // Stops a line that never ends from filling the memory. A false result thus means either
        // waiting or failed, and callers return false for both.
        if (m_pending.size() > max)
            Fail(QStringLiteral("服务器的应答格式错误：一行过长"));
        return false;
    }
    if (end > max) {
        Fail(QStringLiteral("服务器的应答格式错误：一行过长"));
        return false;
    }
    *line = withoutCr(m_pending.left(end));
    m_pending.remove(0, end + 1);
    return true;
}

bool THttpAnswerReader::ReadHead()
{
    qsizetype end = -1;
    qsizetype skip = 0;
    // The head ends with an empty line, CR LF or a bare LF. The search goes
    // on where the last one stopped, so that a head sent a byte at a time
    // costs no more than one sent whole.
    const qsizetype from = m_headScanned;
    // The longest ending, LF CR LF, can still lack its last byte, so the last two bytes are
    // searched again. If 10 bytes end in LF CR, the next search starts at 8, on that LF.
    m_headScanned = qMax<qsizetype>(0, m_pending.size() - 2);
    for (qsizetype at = m_pending.indexOf('\n', from); at >= 0; at = m_pending.indexOf('\n', at + 1)) {
        if (at + 1 < m_pending.size() && m_pending.at(at + 1) == '\n') {
            end = at;
            skip = 2;
            break;
        }
        if (at + 2 < m_pending.size() && m_pending.at(at + 1) == '\r' && m_pending.at(at + 2) == '\n') {
            end = at;
            skip = 3;
            break;
        }
    }
    if (end < 0) {
        if (m_pending.size() > MaxHeadBytes)
            Fail(QStringLiteral("服务器的应答头过长"));
        return false;
    }
    // A head that arrives whole in one piece has not met the limit above.
    if (end > MaxHeadBytes) {
        Fail(QStringLiteral("服务器的应答头过长"));
        return false;
    }
    // The cut falls before the LF of the last header line, whose CR may remain and is dropped in
    // ParseHead. For "A: b" CR LF CR LF, end is 5 and skip 3, so all 8 bytes leave m_pending.
    const QByteArray head = m_pending.left(end);
    m_pending.remove(0, end + skip);
    m_headScanned = 0;
    if (!ParseHead(head))
        return false;
    // An interim answer (100 Continue) comes before the real one.
    if (m_status >= 100 && m_status < 200 && m_status != 101) {
        // m_step is still Head, so returning true reads the next head from what is left in
        // m_pending.
        m_headDone = false;
        m_framing = Framing::UntilClose;
        return true;
    }
    if (m_status == 101) {
        Fail(QStringLiteral("服务器的应答格式错误：要求切换协议"));
        return false;
    }
    m_headDone = true;
    StartBody();
    // StartBody can fail on a declared length above the limit.
    return m_state == State::Reading;
}

bool THttpAnswerReader::ParseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = withoutCr(lines.value(0));
    // HTTP/d.d SP ddd [SP reason]
    const bool shaped = statusLine.size() >= 12 && statusLine.startsWith("HTTP/") && statusLine.at(5) >= '0'
        && statusLine.at(5) <= '9' && statusLine.at(6) == '.' && statusLine.at(7) >= '0' && statusLine.at(7) <= '9'
        && statusLine.at(8) == ' ' && allDigits(statusLine.mid(9, 3))
        && (statusLine.size() == 12 || statusLine.at(12) == ' ');
    // The shortest valid line is 12 characters, as in "HTTP/1.1 200", with the status at 9 to 11.
    // The reason after index 12 may be missing and is then empty.
    if (!shaped) {
        Fail(QStringLiteral("服务器的应答不是 HTTP 应答"));
        return false;
    }
    m_status = statusLine.mid(9, 3).toInt();
    m_reason = statusLine.mid(13);
    m_framing = Framing::UntilClose;
    // -1 means no length seen yet, -2 that a transfer coding rules lengths out; from 0 up it is
    // the declared length.
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines.at(i));
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before a colon are skipped, not refused.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            const QList<QByteArray> codings = value.split(',');
            // The last coding decides: "gzip, chunked" is read as chunks, while any other ending
            // leaves the body running until the close.
            chunked = codings.last().trimmed().toLower() == "chunked";
            m_framing = Framing::UntilClose;
            length = -2;   // a transfer coding overrides any length
        } else if (name == "content-length" && length != -2) {
            for (const QByteArray &part : value.split(',')) {
                const QByteArray number = part.trimmed();
                // Eighteen digits fit in a qint64, so the conversion cannot overflow.
                if (!allDigits(number) || number.size() > 18) {
                    Fail(QStringLiteral("服务器的应答格式错误：Content-Length 无效"));
                    return false;
                }
                const qint64 n = number.toLongLong();
                // Repeated equal lengths are accepted, "5, 5" as 5; "5, 6" fails, because the end
                // of the body would be in doubt.
                if (length >= 0 && n != length) {
                    Fail(QStringLiteral("服务器的应答格式错误：Content-Length 前后不一"));
                    return false;
                }
                length = n;
            }
        }
    }
    if (chunked)
        m_framing = Framing::Chunked;
    else if (length >= 0)
        m_framing = Framing::Length;
    if (m_framing == Framing::Length)
        m_length = length;
    // These statuses carry no body whatever the headers say, so this comes after the framing has
    // been chosen.
    if (m_status == 204 || m_status == 304)
        m_framing = Framing::None;
    return true;
}

void THttpAnswerReader::StartBody()
{
    switch (m_framing) {
    case Framing::None:
        m_step = Step::Finished;
        break;
    case Framing::Chunked:
        m_step = Step::ChunkSize;
        break;
    case Framing::Length:
        // Refused on the declared length, before a body byte is stored.
        if (m_length > m_maxBody) {
            FailTooLarge();
            return;
        }
        // An empty body must finish here; ReadBody would wait for bytes that never come.
        m_step = m_length == 0 ? Step::Finished : Step::Body;
        break;
    case Framing::UntilClose:
        m_step = Step::Body;
        break;
    }
}

bool THttpAnswerReader::AddBody(const char *data, qsizetype size)
{
    // Comparing with the room left avoids a sum that could overflow: with a limit of 10 and 8
    // bytes stored, 3 more fail.
    if (size > m_maxBody - m_body.size()) {
        FailTooLarge();
        return false;
    }
    m_body.append(data, size);
    return true;
}

bool THttpAnswerReader::ReadBody()
{
    if (m_pending.isEmpty())
        return false;
    if (m_framing == Framing::UntilClose) {
        AddBody(m_pending.constData(), m_pending.size());
        m_pending.clear();
        return false;   // the rest comes with the next bytes or the end
    }
    return TakeCounted(Step::Finished);
}

// Up to the m_length bytes still owed from what has arrived; once all of them
// are in, the reading goes on with next.
bool THttpAnswerReader::TakeCounted(Step next)
{
    // Bytes beyond the count stay for the next step. With 5 owed and 8 waiting, 5 are taken; with
    // 3 waiting, 2 stay owed and the step does not change.
    const qsizetype take = qsizetype(qMin<qint64>(m_length, m_pending.size()));
    if (!AddBody(m_pending.constData(), take))
        return false;
    m_pending.remove(0, take);
    m_length -= take;
    if (m_length == 0)
        m_step = next;
    return true;
}

bool THttpAnswerReader::ReadChunkSize()
{
    QByteArray line;
    if (!TakeLine(&line, MaxChunkLineBytes))
        return false;
    // An extension after ";" is ignored.
    qsizetype end = line.indexOf(';');
    QByteArray digits = (end < 0 ? line : line.left(end)).trimmed();
    // Sixteen hexadecimal digits just fill the 64 bits of size, so the loop below cannot overflow.
    if (digits.isEmpty() || digits.size() > 16) {
        Fail(QStringLiteral("服务器的应答格式错误：分块大小无效"));
        return false;
    }
    quint64 size = 0;
    for (const char c : digits) {
        const int digit = hexValue(c);
        if (digit < 0) {
            Fail(QStringLiteral("服务器的应答格式错误：分块大小无效"));
            return false;
        }
        // "1A" gives 1, then 1 * 16 + 10 = 26.
        size = size * 16 + quint64(digit);
    }
    // Checked while still unsigned, so that the conversion to qint64 below cannot turn a huge size
    // negative.
    if (size > quint64(m_maxBody - m_body.size())) {
        FailTooLarge();
        return false;
    }
    m_length = qint64(size);
    // A chunk of size 0 ends the data; trailer lines up to an empty one follow.
    m_step = size == 0 ? Step::Trailer : Step::ChunkData;
    return true;
}

bool THttpAnswerReader::ReadChunkData()
{
    if (m_pending.isEmpty())
        return false;
    return TakeCounted(Step::ChunkEnd);
}

bool THttpAnswerReader::ReadChunkEnd()
{
    if (m_pending.startsWith("\r\n")) {
        m_pending.remove(0, 2);
    } else if (m_pending.startsWith('\n')) {
        m_pending.remove(0, 1);
    } else if (m_pending.isEmpty() || m_pending == "\r") {
        return false;
    } else {
        Fail(QStringLiteral("服务器的应答格式错误：分块没有正确结束"));
        return false;
    }
    m_step = Step::ChunkSize;
    return true;
}

// Trailer fields are read past and not kept. If the input runs out between lines, m_step stays at
// Trailer and the next Feed resumes here.
bool THttpAnswerReader::ReadTrailer()
{
    QByteArray line;
    for (;;) {
        if (!TakeLine(&line, MaxHeadBytes))
            return false;
        if (line.isEmpty()) {
            m_step = Step::Finished;
            return true;
        }
        // Added up in a member because the trailer can span several Feed calls; the 1 stands for
        // the LF. The total has the same limit as a head, so that many short lines cannot go on
        // without end.
        m_trailerBytes += line.size() + 1;
        if (m_trailerBytes > MaxHeadBytes) {
            Fail(QStringLiteral("服务器的应答头过长"));
            return false;
        }
    }
}
