// "查看日志" on a Kelvo.log of 200 MB: the viewer comes up, its lines are
// found while the window stays responsive, it is scrolled to the end and
// closed. Targets: the process's peak memory grows by no more than twice the
// file, no stretch of the event loop (a 10 ms timer) is longer than 100 ms,
// and what the viewer took is given back when it closes.
#include "TFrmViewLog.h"
#include "TLogLines.h"
#include "TSysLog.h"
#include "TextCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr qint64 LogBytes = 200LL * 1024 * 1024;
constexpr int TargetBlockMs = 100;

// A figure of /proc/self/status, in kB.
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak (VmHWM) again from the memory in use now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void writeLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray block;
    qint64 written = 0;
    for (qint64 i = 0; written < LogBytes; ++i) {
        block += TextCodec::encode(QStringLiteral("2024-3-5    9:07:03      打开        /home/用户/数据文件/申请表%1.dda")
                                       .arg(i)
                                       .leftJustified(88, QLatin1Char(' ')))
            + "\r\n";
        if (block.size() > 1024 * 1024) {
            written += file.write(block);
            block.clear();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kelvo.log"));
    TSysLog log(path);
    TFrmViewLog *viewer = log.Viewer();
    // Shown once on a short log first, so that what any first window takes
    // (fonts, style, the backing store) is not counted as the log's.
    log.WriteLog(QStringLiteral("启动"), QStringLiteral("系统"));
    QTimer::singleShot(200, viewer, &QDialog::accept);
    log.ShowViewer();

    writeLog(path);
    const qint64 fileKb = QFile(path).size() / 1024;
    const qint64 beforeKb = statusKb("VmRSS:");
    resetPeak();

    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
    QElapsedTimer shown;
    qint64 indexedMs = -1;
    QObject::connect(viewer->LogLines(), &TLogLines::Indexed, viewer, [&] {
        indexedMs = shown.elapsed();
        viewer->ListBox1->scrollToBottom();
        QTimer::singleShot(300, viewer, &QDialog::accept);
    });
    QTimer::singleShot(0, [&] {
        sinceTick.start();
        tick.start();
    });
    shown.start();
    log.WriteLog(QStringLiteral("查看"), QStringLiteral("日志"));
    log.ShowViewer();
    tick.stop();
    const qint64 peakKb = statusKb("VmHWM:");
    // What the closing left to the event loop (deferred deletes, layouts) runs first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 afterKb = statusKb("VmRSS:");

    const qint64 grewKb = peakKb - beforeKb;
    const bool memoryOk = grewKb <= 2 * fileKb;
    const bool blockOk = longest <= TargetBlockMs;
    const bool returnedOk = afterKb - beforeKb <= fileKb / 10;
    std::printf("log of %lld MB, lines found in %lld ms\n", fileKb / 1024, indexedMs);
    std::printf("peak memory while shown   +%6lld MB  (target <= %lld MB, twice the file: %s)\n", grewKb / 1024,
                2 * fileKb / 1024, memoryOk ? "ok" : "MISSED");
    std::printf("longest block              %6lld ms  (target <= %d ms: %s)\n", longest, TargetBlockMs,
                blockOk ? "ok" : "MISSED");
    std::printf("memory kept after closing +%6lld MB  (target <= %lld MB: %s)\n", (afterKb - beforeKb) / 1024,
                fileKb / 10 / 1024, returnedOk ? "ok" : "MISSED");
    return memoryOk && blockOk && returnedOk ? 0 : 1;
}
