// The log viewer on any bytes as a log file: the lines it shows, found a
// piece at a time, are the log's lines as the log itself reads them, and a
// copy saved from the viewer holds them.
#include "FuzzSupport.h"
#include "TLogIndex.h"
#include "TLogLines.h"
#include "TSysLog.h"
#include "TextCodec.h"

KELVO_FUZZ_APPLICATION_START()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 64;
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    const QString path = FuzzSupport::writeInput(QStringLiteral("Kelvo.log"), bytes);
    const QStringList expected = TSysLog::ReadLines(path);

    TLogIndex index;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        index.Feed(bytes.constData() + at, qMin(piece, bytes.size() - at), at);
    index.Finish(bytes.size());
    if (index.Count() != expected.size())
        FuzzSupport::fail("the index counts other lines than the log reads");
    for (qsizetype i = 0; i < index.Count(); ++i) {
        if (index.Start(i) < 0 || index.Length(i) < 0 || index.Start(i) + index.Length(i) > bytes.size())
            FuzzSupport::fail("a line lies outside the file");
        if (TextCodec::decode(bytes.mid(index.Start(i), index.Length(i))) != expected.at(i))
            FuzzSupport::fail("a line is not the log's", bytes.mid(index.Start(i), index.Length(i)));
    }

    TLogLines lines;
    lines.Open(path);
    if (lines.AllLines() != expected)
        FuzzSupport::fail("the viewer shows other lines than the log reads");
    const QString copy = FuzzSupport::writeInput(QStringLiteral("copy.log"), QByteArray());
    lines.SaveCopy(copy);
    if (TSysLog::ReadLines(copy) != expected)
        FuzzSupport::fail("the viewer's copy holds other lines");
    lines.Release();
    return 0;
}
