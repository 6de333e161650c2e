// Code page 936: every byte string decodes; what decodes without a fault
// stores again; text that can be stored comes back as it was.
#include "FuzzSupport.h"
#include "TextCodec.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const QString text = TextCodec::decode(bytes);
    const QByteArray stored = TextCodec::encode(text);
    if (TextCodec::byteLength(text) != stored.size())
        FuzzSupport::fail("byteLength differs from the encoded size", bytes.toHex());
    if (TextCodec::isValid(bytes) && !TextCodec::canStore(text))
        FuzzSupport::fail("valid bytes decode to text that cannot be stored", bytes.toHex());
    if (TextCodec::canStore(text) && TextCodec::decode(stored) != text)
        FuzzSupport::fail("storable text does not come back", bytes.toHex());
    // The same as UTF-8 text the user might type.
    const QString typed = QString::fromUtf8(bytes);
    if (TextCodec::canStore(typed) && TextCodec::decode(TextCodec::encode(typed)) != typed)
        FuzzSupport::fail("storable typed text does not come back", bytes.toHex());
    return 0;
}
