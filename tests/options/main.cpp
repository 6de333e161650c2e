#include "OptionsTestSupport.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    prepareOptionsTestEnvironment(home.path());
    QApplication app(argc, argv);
    return TestRegistry::runAll(app.arguments());
}
