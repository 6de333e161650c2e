#pragma once
#include "DialogScript.h"
#include "InstallationTree.h"
#include "MainWindowRun.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Records the documents handed to the desktop instead of opening them, and
// stands in for the desktop's table of programs.
class OpenedDocuments {
public:
    OpenedDocuments();
    ~OpenedDocuments();
    QStringList paths;
    // Whether the desktop has a program for the files of a type (suffix).
    QStringList unassociated;
};
