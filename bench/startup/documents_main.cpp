// Kelvo's main window with N new documents open, the kinds taken in turn
// (N = 10: five of each of the two shipped kinds). Prints "shown" once the
// documents stand painted and ends at once; the caller takes the peak memory.
// usage: bench_startup_documents <installation>/bin/Kelvo <N>
#include "Dialogs.h"
#include "TAppStyle.h"
#include "TDocManager.h"
#include "TFrmMain.h"
#include "TStartup.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Long enough for every page shown to be painted and the pictures' decoding
// to be done.
constexpr int SettleMs = 500;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: bench_startup_documents <installation>/bin/Kelvo <documents>\n", stderr);
        return 2;
    }
    Dialogs::installFromEnvironment();
    QApplication::setStyle(new TAppStyle);
    TStartup startup;
    startup.executablePath = QString::fromLocal8Bit(argv[1]);
    startup.animateClose = false;
    const int documents = std::atoi(argv[2]);

    TFrmMain window(startup);
    QObject::connect(&window, &TFrmMain::Painted, &window, [&window, documents] {
        const int kinds = int(window.Kinds().size());
        for (int i = 0; i < documents && kinds > 0; ++i)
            if (!window.Docs().NewDocument(i % kinds))
                std::_Exit(1);
        QTimer::singleShot(SettleMs, &window, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            // The peak is taken; closing the documents would only ask questions.
            _exit(0);
        });
    });
    window.showMaximized();
    return app.exec();
}
