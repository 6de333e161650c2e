// update_bench SERVER DRIVER: one 50 MB update archive on a loopback server,
// fetched by curl and downloaded, verified and installed by the updater, in
// turns, at the loopback's full speed and at a line's; prints the median
// times, their ratios and the updater's peak memory.
#include "TLineFile.h"
#include "UpdatePublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 ArchiveBytes = 50LL * 1024 * 1024;
constexpr qint64 PayloadBytes = ArchiveBytes - 4096;
constexpr int LoopbackRounds = 11;
constexpr int LineRounds = 3;
constexpr qint64 LineBytesPerSecond = 100LL * 1000 * 1000 / 8;
// At a line's speed, what the user waits for; the loopback's ratio is shown
// for the updater's own work, with no target.
constexpr double TargetRatio = 1.05;
constexpr double TargetPeakMb = 60.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray slice(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += slice.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(slice.data()), slice.size() / 4);
        file.write(slice.constData(), qMin<qint64>(slice.size(), size - done));
    }
    return file.error() == QFileDevice::NoError;
}

// What the installation holds before each turn: an older version of the
// file, a megabyte shorter and settled on disk, so that the updater replaces
// an installed file as a user's update does.
bool writeInstalledFile(const QString &path)
{
    QFile::remove(path);
    if (!writeRandomFile(path, PayloadBytes - (1 << 20)))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

int fail(const char *what)
{
    std::fprintf(stderr, "update bench: %s\n", what);
    return 1;
}

bool failed(const char *what)
{
    fail(what);
    return false;
}

struct Setup {
    QString server;
    QString driver;
    QString curl;
    QString work;
    qint64 archiveSize;
    QProcessEnvironment env;
};

struct Result {
    double curlMs = 0;
    double updaterMs = 0;
    long peakKb = 0;
};

// Turns of curl and the updater against one server serving at rate
// (bytes per second, 0 for no limit).
bool measure(const Setup &setup, qint64 rate, int rounds, Result &result)
{
    const QString &w = setup.work;
    const QString updater = w + QStringLiteral("kelvo/update/");
    QProcess server;
    server.start(setup.server, {w + QStringLiteral("srv"), QString::number(rate)});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return failed("the loopback server did not start");
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(server.readLine().trimmed()));
    QFile ini(updater + QStringLiteral("update.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return failed("cannot write update.ini");
    ini.write("[localfile]\r\nfilename=RemoteList.ini\r\n[server]\r\ncount=1\r\nserver1=" + base.toLatin1()
              + "\r\npath1=/\r\nfilename1=RemoteList.ini\r\n");
    ini.close();

    std::vector<double> curlMs;
    std::vector<double> updaterMs;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(w + QStringLiteral("curl.zip"));
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(setup.curl, {"-s", "-f", "-o", w + "curl.zip", base + "/upd.zip"}) != 0)
            return failed("curl failed");
        curlMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (QFileInfo(w + QStringLiteral("curl.zip")).size() != setup.archiveSize)
            return failed("curl fetched a wrong size");

        QFile::remove(updater + QStringLiteral("UpdList.ini"));
        if (!writeInstalledFile(w + QStringLiteral("kelvo/bin/Kelvo.dat")))
            return failed("cannot write the installed file");
        QProcess driver;
        driver.setProcessEnvironment(setup.env);
        clock.restart();
        driver.start(setup.driver, {updater + QStringLiteral("update")});
        if (!driver.waitForFinished(300000) || driver.exitCode() != 0)
            return failed("the updater did not finish");
        updaterMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        const QByteArray out = driver.readAllStandardOutput();
        const int at = out.indexOf("peak_kb ");
        if (at >= 0)
            result.peakKb = std::max(result.peakKb, out.mid(at + 8).trimmed().toLong());
        if (QFileInfo(w + QStringLiteral("kelvo/bin/Kelvo.dat")).size() != PayloadBytes
            || TLineFile::Load(updater + QStringLiteral("UpdList.ini")) != QStringList({"upd.zip"}))
            return failed("the updater did not install the archive");
    }
    server.closeWriteChannel();
    server.waitForFinished(5000);
    result.curlMs = median(curlMs);
    result.updaterMs = median(updaterMs);
    return true;
}

void report(const char *what, int rounds, const Result &result)
{
    std::printf("%s (median of %d): curl %.1f ms, updater download+verify+install %.1f ms, ratio %.2f\n", what,
                rounds, result.curlMs, result.updaterMs, result.updaterMs / result.curlMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return fail("usage: update_bench SERVER DRIVER");
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return fail("curl is not installed (scripts/install-deps)");
    QTemporaryDir work;
    const QString w = work.path() + QLatin1Char('/');
    const QString updater = w + QStringLiteral("kelvo/update/");
    for (const QString &folder : {w + "payload", w + "srv", updater, w + "kelvo/bin", w + "runtime"})
        QDir().mkpath(folder);
    QFile::setPermissions(w + QStringLiteral("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The publisher's side: keys, a 50 MB archive of incompressible data, its signature.
    try {
        if (!writeRandomFile(w + QStringLiteral("payload/Kelvo.dat"), PayloadBytes))
            return fail("cannot write the payload");
        UpdatePublisher::MakeKeys(w + QStringLiteral("publisher.key"), updater + QStringLiteral("update.pub"));
        TLineFile::Save(w + QStringLiteral("files.txt"), {QStringLiteral("payload/Kelvo.dat=bin/Kelvo.dat")});
        UpdatePublisher::Pack(w + QStringLiteral("upd.zip"), w + QStringLiteral("files.txt"));
        UpdatePublisher::Publish(w + QStringLiteral("publisher.key"), w + QStringLiteral("upd.zip"), w + QStringLiteral("srv"),
                                 QStringLiteral("RemoteList.ini"));
    } catch (const std::exception &e) {
        return fail(e.what());
    }
    const qint64 archiveSize = QFileInfo(w + QStringLiteral("srv/upd.zip")).size();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), w + QStringLiteral("runtime"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), w + QStringLiteral("dialogs.jsonl"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Setup setup{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), curl, w, archiveSize, env};

    std::printf("archive                      %.1f MB of incompressible data\n", double(archiveSize) / 1048576.0);
    // At the loopback's own speed every pass over the data the updater
    // makes (checking, unpacking, installing) weighs as much as the transfer;
    // at a line's speed the transfer is what the user waits for.
    Result loopback;
    Result line;
    if (!measure(setup, 0, LoopbackRounds, loopback) || !measure(setup, LineBytesPerSecond, LineRounds, line))
        return 1;
    report("loopback at full speed", LoopbackRounds, loopback);
    report("loopback at 100 Mbit/s", LineRounds, line);
    // The target is a line's speed, where the user waits for the transfer;
    // at the loopback's full speed the updater's own passes over the data
    // (a Qt window, the synced unpack) show, for information.
    const double ratio = line.updaterMs / line.curlMs;
    const double peakMb = double(std::max(loopback.peakKb, line.peakKb)) / 1024.0;
    std::printf("ratio updater / curl at 100 Mbit/s  %.2f (target <= %.2f): %s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "PASS" : "MISS");
    std::printf("ratio updater / curl at full speed  %.2f (no target)\n", loopback.updaterMs / loopback.curlMs);
    std::printf("updater peak memory          %.1f MB (target < %.0f MB): %s\n", peakMb, TargetPeakMb,
                peakMb < TargetPeakMb ? "PASS" : "MISS");
    return 0;
}
