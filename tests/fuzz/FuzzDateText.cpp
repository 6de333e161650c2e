// Dates as read from a field or a file: whatever is read is written and read
// back as the same date, with a four-digit year.
#include "DateText.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const QDate date = DateText::fromText(QString::fromUtf8(bytes));
    if (!date.isValid())
        return 0;
    const QString text = DateText::toText(date);
    if (DateText::fromText(text) != date)
        FuzzSupport::fail("a date read does not read back from its text", text.toUtf8());
    if (!text.contains(QString::number(date.year()).rightJustified(4, QLatin1Char('0'))))
        FuzzSupport::fail("the year is not written with four digits", text.toUtf8());
    return 0;
}
