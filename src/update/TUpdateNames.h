#pragma once
#include <QString>
#include <QStringList>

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

    // A name or line as a message shows it: one line, its control characters
    // as "?", and a long one cut in the middle ("…"), so that a message of
    // such names still fits on the screen.
    static QString ForMessage(const QString &text);
    // The lines as a message shows them: each ForMessage, and after the
    // first few a line saying how many more there are.
    static QString ListForMessage(const QStringList &lines);
    static constexpr int MaxShownCharacters = 80;
    static constexpr int MaxShownLines = 10;
};
