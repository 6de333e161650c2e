#include "TestRegistry.h"

#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // A locale of known formats, read by QLocale::system() at its first use;
    // no application object, so the C library's locale stays untouched.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    TestRegistry::isolate(home.path());
    return TestRegistry::runAll(argc, argv);
}
