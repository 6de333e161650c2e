#include "OptionsTestSupport.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    prepareOptionsTestEnvironment();
    QApplication app(argc, argv);
    // "test_options TestHelpMenu [options and functions]" runs one class.
    QStringList arguments = app.arguments();
    QString only;
    if (arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("Test")))
        only = arguments.takeAt(1);
    int status = 0;
    for (const TestRegistry::Factory &make : TestRegistry::factories()) {
        std::unique_ptr<QObject> test = make();
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className()))
            continue;
        status |= QTest::qExec(test.get(), arguments);
    }
    return status;
}
