#include "Dialogs.h"
#include "KelvoVersion.h"
#include "FilePlaces.h"
#include "ProgramStart.h"
#include "SingleInstance.h"
#include "TForm2.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KelvoPrt"));
    QApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION_TEXT));
    // The printer set-up comes from Qt, in Chinese when Qt's translation is installed.
    const ProgramStart start(QStringLiteral("广告审查申请表打印输出"));

    SingleInstance instance(QStringLiteral("KelvoPrt"));
    if (!instance.tryAcquire()) {
        Dialogs::message(QStringLiteral("广告审查申请表打印输出系统已经运行！"));
        return 0;
    }

    // Where Kelvo left the hand-off file.
    FilePlaces::setCurrent(FilePlaces::forProgram(QCoreApplication::applicationFilePath()));

    // The engine's windows close while the main window is still hidden;
    // none of them may end the program.
    app.setQuitOnLastWindowClosed(false);
    TForm2 form;
    if (form.writesPdf())
        return form.pdfWritten() ? 0 : 1;
    if (form.finished())
        return 0;
    app.setQuitOnLastWindowClosed(true);
    form.show();
    return app.exec();
}
