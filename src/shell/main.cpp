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
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
        QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"));
        QApplication::setApplicationDisplayName(Title);
        if (qEnvironmentVariableIsSet("EXP_FONT")) {
            QFont f = QApplication::font();
            if (!qEnvironmentVariable("EXP_FONT").isEmpty()) f.setFamily(qEnvironmentVariable("EXP_FONT"));
            if (qEnvironmentVariableIsSet("EXP_HINT")) f.setHintingPreference(QFont::HintingPreference(qEnvironmentVariableIntValue("EXP_HINT")));
            QApplication::setFont(f);
        }
        return runMainWindow(app);
    } catch (...) {
        // An error escaping the start-up or the message loop ends the program
        // without a message; the instance lock goes with it.
        return 1;
    }
}
