#pragma once
#include <QStringList>

// The program at work in a process of its own, for the crash test to kill:
// started as test_input RecoveryChild::Flag <tree folder> <saved file>
// <changed file>, it opens both files, types into the second and into a new
// document, and writes "ready" once their recovery copies are on disk.
namespace RecoveryChild {

constexpr const char *Flag = "--recovery-child";
// What is typed into the changed file and into the new document.
QString changedText();
QString newText();

int run(const QStringList &arguments);

} // namespace RecoveryChild
