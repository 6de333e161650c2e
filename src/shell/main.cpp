#include "ProductTitle.h"
#include "ExposedLine.h"
#include "SettledLine.h"
#include "FilePlaces.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "SingleInstance.h"
#include "TAppStyle.h"
#include "TFrmMain.h"
#include "TFontPreload.h"
#include "TFrmSplash.h"
#include "TSession.h"
#include "TStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFont>
#include <QTimer>
#include <QScreen>
#include <cstdio>
#include <memory>

namespace {

// Any fixed name no other product uses.
const QString InstanceName = QStringLiteral("Tamrel.Kelvo.Velmarin");
// The main window's identity, by which other programs find it.
const QString WindowClass = QStringLiteral("TFrmMain");

// Pixel sizes for which the face carries hand-made bitmaps.
constexpr int SongBitmapMin = 11;
constexpr int SongBitmapMax = 16;

void useSongFace()
{
    // The menus and bars in 宋体 too, as on Chinese Windows: a face that holds
    // the Chinese glyphs itself spares a fallback search for every caption.
    QFont font = QApplication::font();
    font.setFamilies({ProgramStart::songFace()});
    // Outlines are left unhinted: hinting would only cost time.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Its small sizes are the face's own bitmaps, drawn unsmoothed as Windows
    // draws 宋体. Every window's text inherits this (the 13-pixel text of the
    // forms is drawn from bitmaps too); text much larger than that should ask
    // for QFont::PreferAntialias. Scaled screens have no bitmaps for the
    // scaled sizes and keep smoothing.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->devicePixelRatio() == 1.0) {
        const qreal pixels = font.pixelSize() > 0 ? font.pixelSize()
                                                  : font.pointSizeF() * screen->logicalDotsPerInchY() / 72.0;
        if (qRound(pixels) >= SongBitmapMin && qRound(pixels) <= SongBitmapMax)
            font.setStyleStrategy(QFont::NoAntialias);
    }
    QApplication::setFont(font);
}

int runMainWindow(QApplication &app)
{
    TStartup startup = TStartup::FromApplication();
    // For benchmarks and process tests: "1" ends as soon as the window stands
    // painted, "settled" once nothing has painted for a while after that,
    // "stay" only reports those moments.
    const QString benchMode = qEnvironmentVariable("KELVO_EXIT_WHEN_SHOWN");
    const bool exitWhenShown = benchMode == QLatin1String("1");
    const bool reportSettled = benchMode == QLatin1String("settled") || benchMode == QLatin1String("stay");
    if (exitWhenShown || reportSettled)
        startup.animateClose = false;

    std::unique_ptr<TFrmMain> window;
    {
        // The splash goes when the main window stands, or when making it failed.
        TFrmSplash splash;
        splash.ShowAndPaint();
        // The settings, log, paths and kinds are read before the window is made.
        auto session = std::make_unique<TSession>(startup);
        window = std::make_unique<TFrmMain>(std::move(session));
    }
    Platform::instance().publishWindow(window.get(), WindowClass, productTitle());
    std::unique_ptr<ExposedLine> exposed;
    std::unique_ptr<SettledLine> settled;
    if (exitWhenShown || reportSettled) {
        // The lines tell a benchmark the moments the window is on screen and
        // stands painted, apart from the time the shutdown takes.
        exposed = std::make_unique<ExposedLine>(window.get());
        QObject::connect(window.get(), &TFrmMain::Painted, window.get(), [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        });
    }
    if (exitWhenShown)
        QObject::connect(window.get(), &TFrmMain::Painted, window.get(), &TFrmMain::close, Qt::QueuedConnection);
    if (reportSettled) {
        TFrmMain *main = window.get();
        const bool close = benchMode == QLatin1String("settled");
        settled = std::make_unique<SettledLine>([main, close] {
            if (close)
                QTimer::singleShot(0, main, &TFrmMain::close);
        });
    }
    window->showMaximized();
    const int result = app.exec();
    Platform::instance().withdrawWindow(window.get());
    return result;
}

// How long a second start tries to reach the running program's window; it
// may still be starting.
constexpr int HandOverMs = 20000;
constexpr int HandOverRetryMs = 100;

// A second start ends silently; one with a file hands the file to the
// running program first. True when this start is the running one after all
// (the other ended meanwhile).
bool handOverOrAcquire(SingleInstance &instance)
{
    if (instance.tryAcquire())
        return true;
    const QString file = TStartup::FromApplication().CommandLineFile();
    if (file.isEmpty())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < HandOverMs) {
        if (Platform::instance().sendOpenFile(WindowClass, productTitle(), file))
            return false;
        if (instance.tryAcquire())
            return true;
        QThread::msleep(HandOverRetryMs);
    }
    return false;
}

int run(QApplication &app)
{
    SingleInstance instance(InstanceName);
    if (!handOverOrAcquire(instance))
        return 0;

    const ProgramStart start(productTitle());
    // The instance locks go on return, whatever ended the program.
    return ProgramStart::guarded([&app] {
        // Where this start keeps its settings, log and hand-off file.
        FilePlaces::setCurrent(FilePlaces::forProgram(QCoreApplication::applicationFilePath()));
        // One program at a time on these settings, log and data, whatever
        // runtime folder each was started with: a second one ends silently.
        SingleInstance files = SingleInstance::atPath(
            FilePlaces::current().programFile(TStartup::FromApplication().BesideExecutable(QStringLiteral(".lock"))));
        if (files.acquire() == SingleInstance::Result::Held)
            return 0;
        QApplication::setStyle(new TAppStyle);
        useSongFace();
        // The fonts are read while the splash comes up; see TFontPreload.
        const TFontPreload fonts;
        return runMainWindow(app);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return run(app);
}
