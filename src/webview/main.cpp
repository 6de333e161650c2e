#include "ProgramStart.h"
#include "TWebViewer.h"

#include <QApplication>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

// KelvoWeb <url>: shows the page for Kelvo's picture-page tab; see TWebViewer.
int main(int argc, char **argv)
{
    // The engine's sandbox refuses to run as root; a normal user keeps it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine wants it before the application object; here it costs only
    // the viewer's own start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Its own window, where it cannot be embedded, shows Kelvo's icon.
    const ProgramStart start;
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: KelvoWeb <url>\n", stderr);
        return 2;
    }
    TWebViewer viewer(QUrl::fromEncoded(arguments.at(1).toUtf8()));
    return app.exec();
}
