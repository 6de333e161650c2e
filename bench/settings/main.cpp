// A Kelvo.ini of 45 MB (sections of recent data files with Chinese values, in
// code page 936) read and written through IniFile as the program does: the
// first read, a read of the unchanged file, a write, a read after it, the
// names of all sections. Prints the time of each and the peak memory the
// file costs (the process's peak above its peak before) against the file's
// size; the target is at most 3 times the file.
#include "IniFile.h"
#include "TextCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 FileBytes = 45LL * 1024 * 1024;
constexpr double PeakTarget = 3.0;

// The process's peak resident memory in kB (VmHWM).
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts the peak afresh from the memory in use now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 writeLargeIni(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(TextCodec::encode(QStringLiteral("[appcfg]\r\ndatapath=/home/用户/申请\r\ntreerootname=我的申请\r\n\r\n")));
    for (int section = 0; file.size() < FileBytes; ++section) {
        QByteArray block = TextCodec::encode(QStringLiteral("[文件%1]\r\n").arg(section));
        for (int key = 0; key < 12; ++key)
            block += TextCodec::encode(QStringLiteral("字段%1=广告申请 %2 第%3项：北京市朝阳区药品广告审查\r\n")
                                           .arg(key)
                                           .arg(section)
                                           .arg(key));
        block += "\r\n";
        file.write(block);
    }
    return file.size();
}

double timed(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kelvo.ini");
    const qint64 size = writeLargeIni(path);
    const double mb = size / 1048576.0;
    resetPeak();
    const long before = peakKb();

    IniFile ini(path);
    QString value;
    const double firstRead = timed([&] { value = ini.readString(QStringLiteral("appcfg"), QStringLiteral("datapath")); });
    const double againRead = timed([&] { value = ini.readString(QStringLiteral("文件1000"), QStringLiteral("字段5")); });
    const double write = timed([&] { ini.writeString(QStringLiteral("appcfg"), QStringLiteral("treerootname"), QStringLiteral("申请表")); });
    const double afterWrite = timed([&] { value = ini.readString(QStringLiteral("appcfg"), QStringLiteral("treerootname")); });
    QStringList sections;
    const double names = timed([&] { sections = ini.readSections(); });
    const long after = peakKb();

    const double peakMb = (after - before) / 1024.0;
    std::printf("Kelvo.ini of %.1f MB, %lld sections\n", mb, static_cast<long long>(sections.size()));
    std::printf("  first read %.0f ms, read of the unchanged file %.0f ms, write %.0f ms, read after it %.0f ms,"
                " all section names %.0f ms\n",
                firstRead, againRead, write, afterWrite, names);
    std::printf("  value read back: %s\n", value == QStringLiteral("申请表") ? "right" : "WRONG");
    std::printf("  peak memory %.1f MB above the %.1f MB before, %.2fx the file (target <= %.1fx): %s\n", peakMb,
                before / 1024.0, peakMb / mb, PeakTarget, peakMb / mb <= PeakTarget ? "PASS" : "MISS");
    std::printf("  the process's peak %.1f MB, %.2fx the file\n\n", after / 1024.0, after / 1024.0 / mb);
    return 0;
}
