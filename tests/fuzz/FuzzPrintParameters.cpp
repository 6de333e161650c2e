// The print program's parameter mapping: any data file, with the shipped
// kinds' mappings and reports, gives its parameters or is refused with an
// error, for both kinds.
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "TMyPrint.h"

namespace {
QString drugProject;
QString deviceProject;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    drugProject = FuzzSupport::stagedFolder(QStringLiteral("config/dda")) + QStringLiteral("rave.rav");
    deviceProject = FuzzSupport::stagedFolder(QStringLiteral("config/dma")) + QStringLiteral("rave.rav");
    return 0;
}

namespace {

int runInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeInput(QStringLiteral("input.dda"), FuzzSupport::bytesOf(data, size));
    TMyPrint print(nullptr);
    print.SetProject(QStringLiteral("dda"), drugProject);
    print.SetProject(QStringLiteral("dma"), deviceProject);
    try {
        print.loadDocument(path);
    } catch (const KelvoError &) {
        return 0;
    }
    try {
        print.BuildParameters(QStringLiteral("dda"));
    } catch (const KelvoError &) {
    }
    try {
        print.BuildParameters(QStringLiteral("dma"));
    } catch (const KelvoError &) {
    }
    return 0;
}

} // namespace

KELVO_FUZZ_SETTLED_INPUT(runInput)
