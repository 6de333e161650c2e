/*
 * Hands the command line to the test registry under a QGuiApplication.
 */
#include "TestRegistry.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return TestRegistry::main<QGuiApplication>(argc, argv);
}
