// INI files as the profile functions read them: any bytes read without a
// fault, and a write of one key changes nothing else that can be read.
#include "FuzzSupport.h"
#include "IniFile.h"
#include "KelvoError.h"

#include <QMap>

namespace {

using Values = QMap<QString, QString>;   // "section\nkey" -> value

// The map of what can be read, without the section named skip, so that maps taken before and after
// a write can be compared.
Values readable(const IniFile &ini, const QString &skip)
{
    Values values;
    for (const QString &section : ini.readSections()) {
        if (section.compare(skip, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &key : ini.readSection(section)) {
            // Names that differ in case only share one entry: "Key" in [A] and "KEY" in [a] both
            // become "a\nkey", and the later insert replaces the earlier.
            values.insert(section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded(),
                          ini.readString(section, key));
            // The number is dropped; the call puts each value through the integer reading as well.
            ini.readInteger(section, key, 0);
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeInput(QStringLiteral("input.ini"), FuzzSupport::bytesOf(data, size));
    IniFile ini(path);
    const QString section = QStringLiteral("fuzzwritten");
    // Taken before the write. The input may hold a section of this name already, so it is left out
    // on both sides.
    const Values before = readable(ini, section);
    try {
        ini.writeString(section, QStringLiteral("key"), QStringLiteral("值"));
    } catch (const KelvoError &e) {
        FuzzSupport::fail("a write into a readable file failed", e.message().toUtf8());
    }
    // Opened anew from the path, so the checks do not rest on the object that wrote.
    const IniFile again(path);
    if (again.readString(section, QStringLiteral("key")) != QStringLiteral("值"))
        FuzzSupport::fail("the written key does not read back", FuzzSupport::readFile(path));
    if (readable(again, section) != before)
        FuzzSupport::fail("a write changed another key", FuzzSupport::readFile(path));
    return 0;
}
