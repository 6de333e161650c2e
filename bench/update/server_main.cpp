// update_bench_server FOLDER [BYTES-PER-SECOND]: serves FOLDER on 127.0.0.1,
// prints its port, and ends when its standard input closes.
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    LoopbackHttpServer server(QString::fromLocal8Bit(argv[1]));
    if (argc > 2)
        server.setRate(QByteArray(argv[2]).toLongLong());
    if (!server.start())
        return 1;
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
