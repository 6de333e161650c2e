#pragma once
#include <QByteArray>
#include <QString>

// Reads the answer to one GET from the bytes as they arrive: the status line,
// the headers and the body, framed by Content-Length, by chunks or by the end
// of the connection. Nothing here touches the network, so that any bytes can
// be put through it. An answer counts as whole only when its framing says so:
// a body shorter than announced, a bad chunk or a body past the cap is a
// failure, never a short answer.
class THttpAnswerReader {
public:
    enum class State { Reading, Done, Failed };

    // Heads (status line and headers together) longer than this fail.
    static constexpr qsizetype MaxHeadBytes = 64 * 1024;
    // A chunk's size line, extensions included.
    static constexpr qsizetype MaxChunkLineBytes = 4096;

    explicit THttpAnswerReader(qint64 maxBodyBytes);

    // Takes the next bytes; what follows a whole answer is ignored.
    State Feed(const char *data, qsizetype size);
    State Feed(const QByteArray &bytes) { return Feed(bytes.constData(), bytes.size()); }
    // The server closed the connection.
    State End();

    State state() const { return m_state; }
    // True once the status line and headers are in.
    bool HasHead() const { return m_headDone; }
    int Status() const { return m_status; }
    QByteArray Reason() const { return m_reason; }
    const QByteArray &Body() const { return m_body; }
    // Why it failed, for the user; empty unless Failed.
    QString Error() const { return m_error; }
    // The failure was the cap on the body.
    bool TooLarge() const { return m_tooLarge; }
    qint64 MaxBodyBytes() const { return m_maxBody; }

private:
    enum class Framing { Length, Chunked, UntilClose, None };
    enum class Step { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Finished };

    State Fail(const QString &why);
    State FailTooLarge();
    bool TakeLine(QByteArray *line, qsizetype max);
    bool ReadHead();
    bool ParseHead(const QByteArray &head);
    void StartBody();
    bool ReadBody();
    bool ReadChunkSize();
    bool ReadChunkData();
    bool TakeCounted(Step next);
    bool ReadChunkEnd();
    bool ReadTrailer();
    bool AddBody(const char *data, qsizetype size);

    qint64 m_maxBody;
    State m_state = State::Reading;
    Step m_step = Step::Head;
    Framing m_framing = Framing::UntilClose;
    QByteArray m_pending;
    qsizetype m_headScanned = 0;
    qint64 m_trailerBytes = 0;
    bool m_headDone = false;
    int m_status = 0;
    QByteArray m_reason;
    qint64 m_length = 0;       // Content-Length, or what is left of the chunk
    QByteArray m_body;
    QString m_error;
    bool m_tooLarge = false;
};
