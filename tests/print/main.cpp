#include "TestRegistry.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>

// Runs every registered test class in a private HOME and runtime folder.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TestRegistry::isolate(home.path());
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    return TestRegistry::runAll(app.arguments());
}
