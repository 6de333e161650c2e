#include "TestRegistry.h"

#include <QApplication>

// Real windows on Qt's Windows platform: messages go to their handles.
int main(int argc, char **argv)
{
    return TestRegistry::main<QApplication>(argc, argv);
}
