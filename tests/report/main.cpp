#include "TestRegistry.h"

#include <QFont>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    // The Song face as the programs ask for it: where the system has no
    // 宋体 (Wine), the same substitute KelvoPrt names.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"));
    return TestRegistry::main<QGuiApplication>(argc, argv);
}
