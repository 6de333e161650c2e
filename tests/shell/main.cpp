#include "ShellTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // A home and runtime folder of the run's own, no registry of the system,
    // and the operating system as the tests want it.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    TestRegistry::isolate(home.path());
    QApplication app(argc, argv);
    auto platform = std::make_unique<ShellTest::FakePlatform>();
    ShellTest::FakePlatform::current = platform.get();
    Platform::setInstance(std::move(platform));
    ErrorGuard::setTitle(QStringLiteral("Velmarin"));
    return TestRegistry::runAll(app.arguments());
}
