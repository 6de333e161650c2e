// Data files read into the shipped drug form: a file that loads saves, and
// loading that save and saving again gives the same file but the save stamp.
#include "DataFile.h"
#include "TViewBinding.h"
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "LoadView.h"

#include <QRegularExpression>
#include <QWidget>


namespace {

QString kindFolder;
// Never destroyed: the view's pictures are released into a cache that the
// process's exit may already have taken down.
QWidget *panel = nullptr;

QByteArray withoutStamp(QByteArray bytes)
{
    static const QRegularExpression stamp(QStringLiteral("<CheckDigit>[^<]*</CheckDigit>"));
    return QString::fromLatin1(bytes).remove(stamp).toLatin1();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    kindFolder = FuzzSupport::stagedFolder(QStringLiteral("config/dda"));
    panel = new QWidget;
    LoadView(kindFolder + QStringLiteral("drug.xml"), panel);
    return 0;
}

namespace {

int runInput(const uint8_t *data, size_t size)
{
    const QString ini = kindFolder + QStringLiteral("dataprint.ini");
    const QString input = FuzzSupport::writeInput(QStringLiteral("input.dda"), FuzzSupport::bytesOf(data, size));
    try {
        TViewBinding::forPanel(panel)->loadFrom(ini, input);
    } catch (const KelvoError &) {
        return 0;
    }
    const QString first = FuzzSupport::workFolder() + QStringLiteral("/first.dda");
    const QString second = FuzzSupport::workFolder() + QStringLiteral("/second.dda");
    try {
        TViewBinding::forPanel(panel)->saveTo(ini, first);
        TViewBinding::forPanel(panel)->loadFrom(ini, first);
        TViewBinding::forPanel(panel)->saveTo(ini, second);
    } catch (const KelvoError &e) {
        FuzzSupport::fail("a file that loaded does not save and load again", e.message().toUtf8());
    }
    const QByteArray a = FuzzSupport::readFile(first);
    const QByteArray b = FuzzSupport::readFile(second);
    if (withoutStamp(a) != withoutStamp(b))
        FuzzSupport::fail("load and save again changed the file", a + "\n----\n" + b);
    return 0;
}

} // namespace

KELVO_FUZZ_SETTLED_INPUT(runInput)
