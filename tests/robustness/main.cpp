/*
 * Runs the registered tests under one QApplication, after isolating them in a temporary folder.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    TestRegistry::isolate(home.path());
    QApplication app(argc, argv);
    return TestRegistry::runAll(app.arguments());
}
