#include "TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char **argv)
{
    // A home and runtime folder of our own, so that locks and window
    // endpoints never meet those of a real session or of a parallel test.
    QTemporaryDir home;
    QTemporaryDir runtime;
    if (!home.isValid() || !runtime.isValid())
        return 1;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("KELVO_DIALOG_RECORD");
    qunsetenv("KELVO_DIALOG_ANSWERS");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("KelvoTest"));
    // "test_update TestUpdater [options and functions]" runs one class.
    QStringList arguments = app.arguments();
    QString only;
    if (arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("Test"))) {
        only = arguments.takeAt(1);
    }
    int status = 0;
    for (const TestRegistry::Factory &make : TestRegistry::factories()) {
        std::unique_ptr<QObject> test = make();
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className()))
            continue;
        status |= QTest::qExec(test.get(), arguments);
    }
    return status;
}
