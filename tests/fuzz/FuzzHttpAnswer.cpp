// The answer to an HTTP GET, from its bytes: read whole or in any pieces the
// network might cut it into, it gives the same verdict; a body never passes
// its cap; the upload's identifier and the picture page's URL carry only
// bytes a URL can hold, and the shown part of an answer stays bounded and
// readable. The same bytes as a URL split into a request that a request
// line can carry.
#include "FuzzSupport.h"
#include "THttpAnswerReader.h"
#include "THttpTarget.h"
#include "TUploadAnswer.h"

#include <QList>

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

namespace {

using State = THttpAnswerReader::State;

// What one read of an answer came to, reduced to what must not depend on how the bytes were cut.
// The reader's error text is left out, so two failed reads with different reasons still compare
// equal.
struct Verdict {
    State state;
    int status;
    QByteArray body;
    bool operator==(const Verdict &other) const
    {
        return state == other.state && status == other.status && body == other.body;
    }
};

// Feeds the bytes to a fresh reader, piece by piece, then checks what must hold for any finished
// read before returning its verdict. The piece must be at least 1, or the loop would not advance.
Verdict readInPieces(const QByteArray &bytes, qint64 cap, qsizetype piece)
{
    THttpAnswerReader reader(cap);
    // Feeding stops once the reader leaves Reading, so bytes after a finished or failed answer are
    // not passed on. The last piece is shortened to what is left.
    for (qsizetype at = 0; at < bytes.size() && reader.state() == State::Reading; at += piece)
        reader.Feed(bytes.constData() + at, qMin(piece, bytes.size() - at));
    // End tells the reader that the connection closed; after it the state has to be Done or
    // Failed, even for empty input.
    reader.End();
    if (reader.state() == State::Reading)
        FuzzSupport::fail("still reading after the end", bytes.toHex());
    if (reader.state() == State::Failed && reader.Error().isEmpty())
        FuzzSupport::fail("a failure without a reason", bytes.toHex());
    if (reader.state() == State::Done && reader.Body().size() > cap)
        FuzzSupport::fail("a body past its cap", bytes.toHex());
    if (reader.state() == State::Done && !reader.HasHead())
        FuzzSupport::fail("done without a head", bytes.toHex());
    // Status is -1 when no head was read, and the body counts only when Done, so a partial body
    // left by a failure cannot make two verdicts differ.
    return {reader.state(), reader.HasHead() ? reader.Status() : -1,
            reader.state() == State::Done ? reader.Body() : QByteArray()};
}

// Takes an unsigned char because plain char may be signed, and bytes from 0x80 up would then turn
// negative.
bool urlByte(unsigned char c)
{
    return c > 0x20 && c < 0x7f && c != '#';
}

void checkUpload(const QByteArray &body)
{
    const TUploadAnswer answer(body);
    if (answer.Accepted() != body.startsWith("ok"))
        FuzzSupport::fail("accepted without ok", body.toHex());
    const QByteArray identifier = answer.Identifier();
    for (const char c : identifier) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-'
            || c == '.' || c == '_' || c == '~' || c == '%';
        if (!plain)
            FuzzSupport::fail("an identifier byte a URL does not carry", body.toHex());
    }
    // Decoding the escapes must give back the raw tail of the body; right() returns the whole body
    // when it is shorter than IdentifierBytes.
    if (QByteArray::fromPercentEncoding(identifier) != body.right(TUploadAnswer::IdentifierBytes))
        FuzzSupport::fail("the identifier is not the answer's last bytes", body.toHex());
    const QString shown = answer.ShownText();
    if (shown.size() > TUploadAnswer::ShownBytes + 100)
        FuzzSupport::fail("the shown part is not bounded", body.toHex());
    for (const QChar c : shown) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            || c.unicode() == 0x7f)
            FuzzSupport::fail("a control character shown", body.toHex());
    }
    // A body of exactly ShownBytes is not cut; one byte more is.
    if (answer.IsCut() != (body.size() > TUploadAnswer::ShownBytes))
        FuzzSupport::fail("cut or not, wrongly", body.toHex());
    // The path is taken from arbitrary bytes, so it may hold spaces, '#' or replacement characters
    // for broken UTF-8, and the URL must still come out clean of them.
    const QByteArray url = TUploadAnswer::PictureUrl("http://127.0.0.1/pic.asp?id=", identifier,
                                                     QString::fromUtf8(body.left(256)));
    for (const char c : url) {
        if (!urlByte(static_cast<unsigned char>(c)))
            FuzzSupport::fail("a picture URL byte a URL does not carry", body.toHex());
    }
    if (!url.contains("&strPath="))
        FuzzSupport::fail("the picture path is lost", body.toHex());
}

void checkTarget(const QByteArray &url)
{
    THttpRequest request;
    QString error;
    if (!THttpTarget::Parse(url, &request, &error)) {
        if (error.isEmpty())
            FuzzSupport::fail("a refused URL without a reason", url.toHex());
        return;
    }
    if (request.host.isEmpty() || request.port == 0 || !request.target.startsWith('/'))
        FuzzSupport::fail("a request without host, port or path", url.toHex());
    for (const QByteArray &part : {request.target, request.hostHeader}) {
        for (const char c : part) {
            if (!urlByte(static_cast<unsigned char>(c)))
                FuzzSupport::fail("a byte a request line does not carry", url.toHex());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the cap and how the network cuts the rest.
    const auto choice = static_cast<unsigned char>(data[0]);
    const QByteArray bytes = FuzzSupport::bytesOf(data + 1, size - 1);
    static const qint64 caps[] = {16, 4096, 1 << 20};
    const qint64 cap = caps[choice % 3];
    // Pieces run from 1 to 64 bytes. A first byte of 200 gives 200 % 3 = 2, the 1 << 20 cap, and
    // 200 / 3 = 66, 66 % 64 = 2, so pieces of 3.
    const qsizetype piece = 1 + (choice / 3) % 64;

    const Verdict whole = readInPieces(bytes, cap, qMax<qsizetype>(1, bytes.size()));
    const Verdict cut = readInPieces(bytes, cap, piece);
    if (!(whole == cut))
        FuzzSupport::fail("the verdict depends on how the answer was cut", bytes.toHex());
    if (whole.state == State::Done)
        checkUpload(whole.body);
    // The raw bytes are checked too, so the upload checks run even when the input is no valid HTTP
    // answer.
    checkUpload(bytes);
    checkTarget(bytes);
    return 0;
}
