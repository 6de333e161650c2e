#pragma once
#include "InstallationTree.h"
#include "TSession.h"
#include "TStartup.h"

#include <QModelIndex>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class TFrmMain;

// The main window in the tests, over a throw-away installation.
namespace MainWindowRun {

// The start of the window from the tree's program, without the closing animation.
TStartup startupIn(const InstallationTree &tree, const QStringList &arguments = {});
// The session the program's start makes from that start.
std::unique_ptr<TSession> sessionIn(const InstallationTree &tree, const QStringList &arguments = {});
// Builds the window and shows it at size; waits until it is exposed, and
// active when asked (a failure fails the running test).
std::unique_ptr<TFrmMain> show(const InstallationTree &tree, QSize size, bool activate);
// Ends the window without its questions: its documents count as unchanged.
void close(std::unique_ptr<TFrmMain> &main);
// The row of the data-file tree that shows path.
QModelIndex treeIndex(const TFrmMain &main, const QString &path);

} // namespace MainWindowRun
