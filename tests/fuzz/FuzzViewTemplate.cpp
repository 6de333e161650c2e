// View templates: any file is built into a view or refused with an error;
// nothing else may happen (no crash, no undefined behaviour, no hang).
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "LoadView.h"

#include <QWidget>

KELVO_FUZZ_APPLICATION_START()

namespace {

int runInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeInput(QStringLiteral("template.xml"), FuzzSupport::bytesOf(data, size));
    QWidget panel;
    try {
        LoadView(path, &panel);
    } catch (const KelvoError &) {
    }
    return 0;
}

} // namespace

KELVO_FUZZ_SETTLED_INPUT(runInput)
