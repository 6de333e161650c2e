// The list of installed archives (UpdList.ini): any bytes read without a
// fault, and recording one more archive keeps every line read before, adds
// that one at the end, and makes it no longer new.
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "TLineFile.h"
#include "TUpdateLists.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytesOf(data, size);
    const QString path = FuzzSupport::writeInput(QStringLiteral("UpdList.ini"), input);
    try {
        const QStringList read = TLineFile::Load(path);
        if (read != TLineFile::Split(input))
            FuzzSupport::fail("the file reads otherwise than its bytes", input);
        // Written once, the lines read back as they were written.
        TLineFile::Save(path, read);
        const QStringList before = TLineFile::Load(path);
        TLineFile::Save(path, before);
        if (TLineFile::Load(path) != before)
            FuzzSupport::fail("a saved list reads back otherwise", input);
        const QString added = QStringLiteral("更新-0601.zip");
        TLineFile::Append(path, added);
        const QStringList after = TLineFile::Load(path);
        if (after != before + QStringList{added})
            FuzzSupport::fail("recording an archive changed the lines before it", input);
        if (!TUpdateLists::NewArchives({added.toUpper(), added}, after).isEmpty())
            FuzzSupport::fail("a recorded archive is still new", input);
    } catch (const KelvoError &e) {
        FuzzSupport::fail("a readable list failed", e.message().toUtf8());
    }
    return 0;
}
