#include "TestRegistry.h"

#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // No application object, so the C library's locale stays untouched.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    TestRegistry::isolate(home.path());
    return TestRegistry::runAll(argc, argv);
}
