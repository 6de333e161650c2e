// update_bench_driver UPDATER-PATH: the updater program's start, in
// interactive mode, with "升级" pressed as soon as the window stands; prints
// its peak memory (kB) when it ends. Its start is the program's own (see
// src/update/main.cpp) but for the click.
#include "AppIcon.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Platform.h"
#include "TForm1.h"
#include "UpdaterIdentity.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The resident high-water mark of this program's own image. (getrusage's
// maximum would count the image of the process that started it, before exec.)
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppIcon::apply();
    Dialogs::installFromEnvironment();
    ErrorGuard::setTitle(UpdaterIdentity::WindowTitle());
    QApplication::setApplicationName(UpdaterIdentity::WindowTitle());
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1 form(QString::fromLocal8Bit(argv[1]), false);
    QObject::connect(&form, &TForm1::Ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    Platform::instance().publishWindow(&form, UpdaterIdentity::WindowClass(), UpdaterIdentity::WindowTitle());
    form.FormCreate();
    form.show();
    QTimer::singleShot(0, form.BBDownload, &QPushButton::click);
    const int result = app.exec();
    Platform::instance().withdrawWindow(&form);
    std::printf("peak_kb %ld\n", peakKilobytes());
    return result;
}
