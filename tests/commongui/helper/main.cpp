// Modes:
//   lock <name>                         holds the single-instance lock until stdin ends
//   window <class> <title> <refusals> <delayMs> [crash]
//                                       publishes a window; exits when it closes
//   dialogs                             asks through the dialog seam, prints the answers
//   language                            prints whether the system counts as Simplified Chinese
//   flood|mute|stream|idle <socket> ... a peer of a window endpoint (PeerModes.h)
#include "Dialogs.h"
#include "HelperWindow.h"
#include "PeerModes.h"
#include "Platform.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Output to a pipe is buffered in blocks, so without the flush a reader waiting for this line
// could hang while the process lives on.
void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The lock is held as long as the local instance lives, which is until the loop below ends. A
// refused lock gives exit code 1, a normal end 0.
int holdLock(const QString &name)
{
    SingleInstance instance(name);
    if (!instance.tryAcquire()) {
        say(QStringLiteral("REFUSED"));
        return 1;
    }
    say(QStringLiteral("LOCKED"));
    std::string line;
    // Lines that arrive are dropped. Only the end of the input, or a read error, ends the loop.
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int showWindow(int argc, char **argv)
{
    // Built before the count is checked, as QApplication removes the options it knows from argc
    // and argv. The positions below refer to what is left.
    QApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QString className = QString::fromUtf8(argv[2]);
    const QString title = QString::fromUtf8(argv[3]);
    const bool crash = argc > 6 && QByteArray(argv[6]) == "crash";
    // Text that is not a number becomes 0, meaning no refusals or no delay.
    HelperWindow window(QString::fromUtf8(argv[4]).toInt(), QString::fromUtf8(argv[5]).toInt(), crash);
    window.setWindowTitle(title);
    window.show();
    Platform::instance().publishWindow(&window, className, title);
    // Said only after the window is shown and published, so a reader may look for it as soon as
    // this line arrives.
    say(QStringLiteral("READY"));
    return app.exec();
}

QString answerName(Dialogs::Answer answer)
{
    switch (answer) {
    case Dialogs::Answer::Ok: return QStringLiteral("ok");
    case Dialogs::Answer::Cancel: return QStringLiteral("cancel");
    case Dialogs::Answer::Yes: return QStringLiteral("yes");
    case Dialogs::Answer::No: return QStringLiteral("no");
    }
    return QString();
}

// Prints three lines in a fixed order: the answer to the question, the chosen file and the result
// of the dialog. The message prints nothing, as it has no answer.
int askDialogs(int argc, char **argv)
{
    Dialogs::installFromEnvironment();
    QApplication app(argc, argv);
    Dialogs::message(QStringLiteral("已保存"), QStringLiteral("Velmarin"));
    say(answerName(Dialogs::question(QStringLiteral("继续吗？"), QStringLiteral("Velmarin"),
                                     Dialogs::Buttons::YesNo)));
    say(Dialogs::saveFile(nullptr, QStringLiteral("另存为"), QStringLiteral("/data"),
                          QStringLiteral("药品广告文件 (*.dda)|*.dda|"), QStringLiteral("新"),
                          QStringLiteral("dda")));
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFrmOptions"));
    say(QString::number(Dialogs::exec(&dialog)));
    return 0;
}

int tellLanguage(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    say(Platform::instance().isSimplifiedChineseSystem() ? QStringLiteral("SIMPLIFIED") : QStringLiteral("OTHER"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "lock" && argc > 2)
        return holdLock(QString::fromUtf8(argv[2]));
    if (mode == "window")
        return showWindow(argc, argv);
    if (mode == "dialogs")
        return askDialogs(argc, argv);
    if (mode == "language")
        return tellLanguage(argc, argv);
    if (mode == "flood")
        return PeerModes::flood(argc, argv);
    if (mode == "mute")
        return PeerModes::mute(argc, argv);
    if (mode == "stream")
        return PeerModes::stream(argc, argv);
    if (mode == "idle")
        return PeerModes::idle(argc, argv);
    std::fprintf(stderr, "usage: commongui_helper lock|window|dialogs|language|flood|mute|stream|idle ...\n");
    return 2;
}
