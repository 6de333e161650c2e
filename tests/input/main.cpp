#include "InputSupport.h"
#include "RecoveryChild.h"
#include "TestRegistry.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

// Every class runs against the program's windows on an X server of its own
// with a window manager, as on a desktop; the offscreen platform never gives
// focus, activation and wheel the way a desktop does.
int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], RecoveryChild::Flag) == 0) {
        QApplication app(argc, argv);
        return RecoveryChild::run(QApplication::arguments());
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    TestRegistry::isolate(home.path());
    VirtualDisplay display;
    if (display.display().isEmpty() || !display.startWindowManager(home.path())) {
        std::fputs("test_input needs Xvfb and openbox (scripts/install-deps installs them)\n", stderr);
        return 1;
    }
    qputenv("DISPLAY", display.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A Chinese desktop: the program asks nothing about its language.
    qputenv("LANGUAGE", "zh_CN");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velmarin"));
    return TestRegistry::runAll(QApplication::arguments());
}
