/*
 * Opens two files in a real main window, types into the second and into a new document, and waits
 * for two recovery copies before it reports ready. It then stays in the event loop until the
 * process is ended. Each step that fails returns its own exit code, from 2 to 5, so the caller can
 * tell how far it came.
 */
#include "RecoveryChild.h"

#include "DialogScript.h"
#include "InputSupport.h"
#include "TDocManager.h"
#include "TFrmChild.h"
#include "TFrmMain.h"
#include "TSession.h"
#include "TRecoveryStore.h"
#include "TStartup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <cstdio>

namespace RecoveryChild {

QString changedText() { return QStringLiteral("改过的名称"); }
QString newText() { return QStringLiteral("新的申请"); }

namespace {

void typeInto(TFrmChild *child, const QString &text)
{
    QWidget *name = InputSupport::control(child, QStringLiteral("EdtName"));
    InputSupport::click(name);
    // The click may put the cursor inside the text; End makes the typed text follow what is there.
    QTest::keyClick(name, Qt::Key_End);
    InputSupport::typeText(name, text);
}

int copiesIn(const QString &folder)
{
    return int(QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

} // namespace

int run(const QStringList &arguments)
{
    if (arguments.size() < 5)
        return 2;
    TStartup startup;
    startup.executablePath = arguments.at(2) + QStringLiteral("/kelvo/bin/Kelvo");
    startup.animateClose = false;
    DialogScript dialogs;
    TFrmMain main(std::make_unique<TSession>(startup));
    main.resize(1100, 900);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main, 10000))
        return 3;
    if (!main.OpenDataFile(arguments.at(3)) || !main.OpenDataFile(arguments.at(4)))
        return 4;
    typeInto(main.Docs().ActiveWindow(), changedText());
    typeInto(main.Docs().NewDocument(0), newText());
    const QString folder = main.Docs().Recovery().folder();
    QDeadlineTimer deadline(20000);
    // qWait keeps events running, which a plain sleep would not.
    while (copiesIn(folder) < 2 && !deadline.hasExpired())
        QTest::qWait(20);
    if (copiesIn(folder) < 2)
        return 5;
    std::fputs("ready\n", stdout);
    // Output to a pipe is buffered, so without the flush the line could stay in this process.
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace RecoveryChild
