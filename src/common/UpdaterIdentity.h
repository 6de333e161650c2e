#pragma once
#include "PlatformFiles.h"
#include "ProductTitle.h"

#include <QString>

// What the main program and the updater know of each other: the window
// identities by which each finds the other, the marker file that stops the
// periodic checks, and the file names of the programs.
namespace UpdaterIdentity {

// The main program's top-level window, found by its title alone.
inline QString MainWindowTitle() { return productTitle(); }
// The updater's main window.
inline QString WindowClass() { return QStringLiteral("TForm1"); }
inline QString WindowTitle() { return productTitle() + QStringLiteral("－在线更新"); }
// Written into the update folder by the updater's prompt; only its existence
// matters, and its name is compared without regard to case.
inline QString MarkerFile() { return QStringLiteral("NoMsg.dat"); }

inline QString UpdaterProgram() { return PlatformFiles::programFile(QStringLiteral("update")); }
inline QString MainProgram() { return PlatformFiles::programFile(QStringLiteral("Kelvo")); }

} // namespace UpdaterIdentity
