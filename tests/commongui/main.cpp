#include "TestRegistry.h"

#include <QApplication>

// Locks and window endpoints of the run stay apart from those of a real
// session or of a parallel test. "test_commongui TestPlatform" runs one class.
int main(int argc, char **argv)
{
    return TestRegistry::main<QApplication>(argc, argv,
                                            [] { QApplication::setApplicationDisplayName(QStringLiteral("KelvoTest")); });
}
