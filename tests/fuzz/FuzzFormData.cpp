// Data files read into the data of the shipped drug form, with no view: a
// file that loads saves, and loading that save gives the same data and, saved
// again, the same file but the save stamp. Each input is read once as a data
// file and once as a submission copy.
#include "DataFile.h"
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "LoadView.h"
#include "TFormData.h"

#include <QRegularExpression>

namespace {

QString kindFolder;
TFormData blank;

QByteArray withoutStamp(QByteArray bytes)
{
    static const QRegularExpression stamp(QStringLiteral("<CheckDigit>[^<]*</CheckDigit>"));
    return QString::fromLatin1(bytes).remove(stamp).toLatin1();
}

QByteArray describe(const TFormData &data)
{
    QByteArray text;
    for (int tag : data.fields())
        text += QByteArray::number(tag) + '=' + data.value(tag).toUtf8() + '\n';
    return text;
}

void roundTrip(const QString &ini, const QString &input)
{
    TFormData data = blank;
    try {
        ReadDataFile(ini, input, data);
    } catch (const KelvoError &) {
        return;
    }
    const QString first = FuzzSupport::workFolder() + QStringLiteral("/first.dda");
    const QString second = FuzzSupport::workFolder() + QStringLiteral("/second.dda");
    TFormData again = blank;
    try {
        WriteDataFile(ini, first, data);
        ReadDataFile(ini, first, again);
        WriteDataFile(ini, second, again);
    } catch (const KelvoError &e) {
        FuzzSupport::fail("data that loaded do not save and load again", e.message().toUtf8());
    }
    for (int tag : data.fields()) {
        if (data.value(tag) != again.value(tag))
            FuzzSupport::fail("load and save changed a value", describe(data) + "\n----\n" + describe(again));
    }
    const QByteArray a = FuzzSupport::readFile(first);
    const QByteArray b = FuzzSupport::readFile(second);
    if (withoutStamp(a) != withoutStamp(b))
        FuzzSupport::fail("load and save again changed the file", a + "\n----\n" + b);
}

int runInput(const uint8_t *data, size_t size)
{
    const QString ini = kindFolder + QStringLiteral("dataprint.ini");
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    roundTrip(ini, FuzzSupport::writeInput(QStringLiteral("input.dda"), bytes));
    roundTrip(ini, FuzzSupport::writeInput(QStringLiteral("input.dda.xml"), bytes));
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    kindFolder = FuzzSupport::stagedFolder(QStringLiteral("config/dda"));
    LoadFormData(kindFolder + QStringLiteral("drug.xml"), blank);
    return 0;
}

KELVO_FUZZ_SETTLED_INPUT(runInput)
