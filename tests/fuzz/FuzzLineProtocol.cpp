// The window socket's lines as they arrive in pieces: every line taken is the
// stream's own line, none longer than the limit, and a stream with a longer
// line overflows instead of being held.
#include "FuzzSupport.h"
#include "LineBuffer.h"

#include <QList>

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

namespace {

// The lines of bytes that end with LF, without their LF and one CR before it;
// the rest after the last LF apart.
QList<QByteArray> endedLines(const QByteArray &bytes, QByteArray *rest)
{
    QList<QByteArray> lines = bytes.split('\n');
    *rest = lines.takeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the limit and the size of the pieces.
    const qsizetype limit = 1 + data[0] % 64;
    const qsizetype piece = 1 + data[1] % 17;
    const QByteArray stream = FuzzSupport::bytesOf(data + 2, size - 2);

    LineBuffer buffer(limit);
    QList<QByteArray> taken;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        buffer.append(stream.constData() + at, qMin(piece, stream.size() - at));
        while (buffer.hasLine())
            taken << buffer.takeLine();
        if (buffer.size() > limit + 1)
            FuzzSupport::fail("the buffer holds more than a line may be");
    }

    QByteArray rest;
    const QList<QByteArray> lines = endedLines(stream, &rest);
    bool tooLong = rest.size() > limit + 1;
    for (const QByteArray &line : lines)
        tooLong = tooLong || line.size() > limit;
    if (buffer.overflowed() != tooLong)
        FuzzSupport::fail(tooLong ? "a line longer than the limit was taken" : "a stream within the limit overflowed");
    for (qsizetype i = 0; i < taken.size(); ++i) {
        if (taken.at(i).size() > limit || taken.at(i).contains('\n'))
            FuzzSupport::fail("a line taken is longer than the limit or holds a line end", taken.at(i));
        if (i >= lines.size() || taken.at(i) != lines.at(i))
            FuzzSupport::fail("a line taken is not the stream's", taken.at(i));
    }
    if (!tooLong && taken.size() != lines.size())
        FuzzSupport::fail("a line of the stream was not taken");
    return 0;
}
