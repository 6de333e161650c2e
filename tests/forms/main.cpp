#include "TestRegistry.h"

#include <QApplication>
#include <QFont>

int main(int argc, char **argv)
{
    // The samples carry dates as a Simplified-Chinese system writes them.
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANG", "zh_CN.UTF-8");
    return TestRegistry::main<QApplication>(argc, argv, [] {
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    });
}
