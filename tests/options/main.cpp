#include "TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

// Runs every registered test class in a private HOME and runtime folder.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TestRegistry::isolate(home.path());
    QApplication app(argc, argv);
    return TestRegistry::runAll(app.arguments());
}
