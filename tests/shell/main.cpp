#include "ShellTestSupport.h"

#include <QApplication>

// The operating system as the tests want it: no registry, a chosen language.
int main(int argc, char **argv)
{
    return TestRegistry::main<QApplication>(argc, argv, [] {
        auto platform = std::make_unique<ShellTest::FakePlatform>();
        ShellTest::FakePlatform::current = platform.get();
        Platform::setInstance(std::move(platform));
        ErrorGuard::setTitle(QStringLiteral("Velmarin"));
    });
}
