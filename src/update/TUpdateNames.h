#pragma once
#include <QString>

// What names from the server and from an archive may stand for: nothing
// they say may lead outside the download folder or the installation root.
class TUpdateNames {
public:
    // A name of one file directly inside a folder: not empty, no folder
    // separator ("/" or "\"), not "." or "..", no drive or stream colon, no
    // control character, no device name.
    static bool IsPlainFileName(const QString &name);
    // The path below root that a destination of UpdateList.ini names, its
    // Windows separators "\" read as "/"; empty when it would lead outside
    // root (absolute, a drive, "..", a device name) or names no file.
    static QString DestinationUnder(const QString &root, const QString &destination);
    // CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$ and CONOUT$, with or
    // without an extension, in any case: names Windows reserves.
    static bool IsDeviceName(const QString &segment);
};
