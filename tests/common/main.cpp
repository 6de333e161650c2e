#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char **argv)
{
    // A locale of known formats, read by QLocale::system() at its first use;
    // no application object, so the C library's locale stays untouched.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));

    int status = 0;
    for (const TestRegistry::Factory &make : TestRegistry::factories()) {
        std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
