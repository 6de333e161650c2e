#include "TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

// Runs every registered test class in a private HOME and runtime folder, so
// that locks and window endpoints never meet those of a real session or of a
// parallel test. "test_commongui TestPlatform" runs one class.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    TestRegistry::isolate(home.path());
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("KelvoTest"));
    return TestRegistry::runAll(app.arguments());
}
