#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Platform.h"
#include "SingleInstance.h"
#include "TFrmMain.h"
#include "TFrmSplash.h"
#include "TStartup.h"

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <memory>

namespace {

// Any fixed name no other product uses.
const QString InstanceName = QStringLiteral("Tamrel.Kelvo.Velmarin");
const QString Title = QStringLiteral("Velmarin");

const QString SongFace = QStringLiteral("AR PL UMing CN");

void useSongFace()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), SongFace);
    QFont::insertSubstitution(QStringLiteral("SimSun"), SongFace);
    // The menus and bars in 宋体 too, as on Chinese Windows: a face that holds
    // the Chinese glyphs itself spares a fallback search for every caption.
    // Its small sizes are embedded bitmaps, so hinting would only cost time.
    QFont font = QApplication::font();
    font.setFamilies({SongFace});
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}

int runMainWindow(QApplication &app)
{
    TStartup startup = TStartup::FromApplication();
    // For benchmarks and process tests: end as soon as the window stands painted.
    const bool exitWhenShown = qEnvironmentVariable("KELVO_EXIT_WHEN_SHOWN") == QLatin1String("1");
    if (exitWhenShown)
        startup.animateClose = false;

    std::unique_ptr<TFrmMain> window;
    {
        // The splash goes when the main window stands, or when making it failed.
        TFrmSplash splash;
        splash.ShowAndPaint();
        window = std::make_unique<TFrmMain>(startup);
    }
    Platform::instance().publishWindow(window.get(), QStringLiteral("TFrmMain"), Title);
    if (exitWhenShown)
        QObject::connect(window.get(), &TFrmMain::Painted, window.get(), &TFrmMain::close, Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet("EXP_GRAB"))
        QObject::connect(window.get(), &TFrmMain::Painted, window.get(), [&window] { window->grab(QRect(0,0,300,70)).scaled(900,210).save(qEnvironmentVariable("EXP_GRAB")); });
    window->showMaximized();
    const int result = app.exec();
    Platform::instance().withdrawWindow(window.get());
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    // A second start ends at once and silently.
    SingleInstance instance(InstanceName);
    if (!instance.tryAcquire())
        return 0;

    try {
        Dialogs::installFromEnvironment();
        ErrorGuard::setTitle(Title);
        useSongFace();
        QApplication::setApplicationDisplayName(Title);
        return runMainWindow(app);
    } catch (...) {
        // An error escaping the start-up or the message loop ends the program
        // without a message; the instance lock goes with it.
        return 1;
    }
}
