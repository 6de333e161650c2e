#pragma once
#include "DialogScript.h"
#include "InstallationTree.h"
#include "MainWindowRun.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QString>
#include <memory>

// A throw-away installation with the fixture kinds (fixtures/install) and a
// stand-in program file to start the main window from.
std::unique_ptr<InstallationTree> docsInstallation();
// Writes a small data file of the fixture's ".dda" kind into the data folder.
QString writeDataFile(const InstallationTree &tree, const QString &name, const QString &advName,
                      const QString &picture = QString());
// A fake print program that records its working folder and arguments in
// bin/launch.txt.
void installFakePrinter(const InstallationTree &tree);
