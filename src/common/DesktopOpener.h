#pragma once
#include <QString>

// What ShellRun asks of the desktop beyond Qt, one implementation per system
// (DesktopOpenerLinux.cpp, DesktopOpenerWindows.cpp, chosen by the build).
namespace DesktopOpener {

// False only when the desktop plainly names no program for the file's type;
// true where it cannot tell.
bool hasDefaultProgram(const QString &path);
// Opens the file with the desktop's opener where Qt's desktop services
// cannot; false where the system has none to start.
bool openDirectly(const QString &absolutePath);
// Shows a compiled help file in the system's help viewer (HTML Help on
// Windows); false where there is none, or it did not show the file.
bool openCompiledHelp(const QString &absolutePath);

} // namespace DesktopOpener
