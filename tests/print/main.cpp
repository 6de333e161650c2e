/*
 * Runs the registered tests under QApplication, with 宋体 mapped to AR PL UMing CN.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QFont>

int main(int argc, char **argv)
{
    return TestRegistry::main<QApplication>(argc, argv, [] {
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    });
}
