// The server's list of archives against the installed ones: any bytes read
// without a fault, and the new archives are exactly the listed names not
// installed, each once, in the list's order.
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "TLineFile.h"
#include "TUpdateLists.h"

#include <QStringList>

namespace {

// The plain reading of what is new, one name after another.
QStringList expectedNew(const QStringList &remote, const QStringList &installed)
{
    QStringList result;
    for (const QString &line : remote) {
        if (line.trimmed().isEmpty() || installed.contains(line, Qt::CaseInsensitive)
            || result.contains(line, Qt::CaseInsensitive))
            continue;
        result << line;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeInput(QStringLiteral("RemoteList.ini"), FuzzSupport::bytesOf(data, size));
    QStringList remote;
    try {
        remote = TLineFile::Load(path, TUpdateLists::MaxListBytes);
    } catch (const KelvoError &e) {
        FuzzSupport::fail("a list below the cap was refused", e.message().toUtf8());
    }
    // Every other line counts as installed, in another case.
    QStringList installed = {QStringLiteral("a.zip")};
    for (int i = 1; i < remote.size(); i += 2)
        installed << (i % 4 == 1 ? remote.at(i).toUpper() : remote.at(i).toLower());
    if (TUpdateLists::NewArchives(remote, installed) != expectedNew(remote, installed))
        FuzzSupport::fail("the new archives differ from the listed names not installed", FuzzSupport::bytesOf(data, size));
    if (TUpdateLists::NewArchives(remote, {}) != expectedNew(remote, {}))
        FuzzSupport::fail("without installed archives the new ones differ from the list", FuzzSupport::bytesOf(data, size));
    return 0;
}
