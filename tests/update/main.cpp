/*
 * Hands the command line to the test registry and returns its result.
 */
#include "TestRegistry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return TestRegistry::main<QApplication>(argc, argv);
}
