#include "Platform.h"
#include "ProgramStart.h"
#include "TForm1.h"
#include "UpdaterIdentity.h"

#include <QApplication>

// update [Param]: with any argument it checks quietly and speaks up only when
// the server has something new; without one its window opens at once.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const ProgramStart start(UpdaterIdentity::WindowTitle());
    QApplication::setApplicationName(UpdaterIdentity::WindowTitle());
    // The program ends with its window, not with the last one shown: the
    // checking mode's prompt may be the only window for a while.
    QApplication::setQuitOnLastWindowClosed(false);

    const bool checking = app.arguments().size() > 1;
    TForm1 form(QCoreApplication::applicationFilePath(), checking);
    QObject::connect(&form, &TForm1::Ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    Platform::instance().publishWindow(&form, UpdaterIdentity::WindowClass(), UpdaterIdentity::WindowTitle());
    form.FormCreate();
    if (!checking && !form.HasEnded())
        form.show();
    int result = 0;
    if (!form.HasEnded())
        result = app.exec();
    Platform::instance().withdrawWindow(&form);
    return result;
}
