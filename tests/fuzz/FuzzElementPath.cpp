// Element paths: reading never fails for a missing name and never changes the
// document; a text set through a path reads back through it.
#include "ElementPath.h"
#include "FuzzSupport.h"
#include "KelvoError.h"
#include "XmlDocument.h"

namespace {

// XML 1.0 cannot carry these at all; a text holding them is stored without them.
bool xmlCanCarry(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    // The first line is the path, the second the value, the rest a document.
    const qsizetype first = bytes.indexOf('\n');
    const QString path = QString::fromUtf8(first < 0 ? bytes : bytes.left(first));
    const QByteArray rest = first < 0 ? QByteArray() : bytes.mid(first + 1);
    const qsizetype second = rest.indexOf('\n');
    const QString value = QString::fromUtf8(second < 0 ? rest : rest.left(second));
    const QByteArray documentBytes = second < 0 ? QByteArray() : rest.mid(second + 1);
    const QStringList steps = ElementPath::SplitPath(path);
    if (steps.join(QLatin1Char('_')) != path)
        FuzzSupport::fail("the steps do not join to the path", path.toUtf8());

    try {
        const XmlDocument read = XmlDocument::parse(documentBytes, QStringLiteral("input"));
        const QByteArray before = read.toBytes();
        ElementPath::FindNode(read.root(), steps);
        try {
            ElementPath::GetNodeText(read.root(), steps);
        } catch (const KelvoError &) {
        }
        if (read.toBytes() != before)
            FuzzSupport::fail("reading changed the document", path.toUtf8());
    } catch (const KelvoError &) {
    }

    XmlDocument written = XmlDocument::create(QStringLiteral("Session"));
    try {
        ElementPath::SetNodeText(written.root(), steps, value);
    } catch (const KelvoError &) {
        return 0;
    }
    if (xmlCanCarry(value) && !steps.isEmpty() && ElementPath::GetNodeText(written.root(), steps) != value)
        FuzzSupport::fail("a text set through a path does not read back", (path + QLatin1Char('|') + value).toUtf8());
    return 0;
}
