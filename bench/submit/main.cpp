// The time from "导出" to "文件导出成功！" for the staged sample application
// whose picture is a 5 MB JPEG, against copying the same two files in the same
// process the way the export keeps its copies, in the same run: each written
// beside its target (the kernel copies, copy_file_range), synced to disk and
// renamed over it. So the ratio is the export's own overhead, not the disk's
// sync. Each side runs several times into fresh folders, taken in turn, each
// first in every other run; the figures are the medians. Target: the export
// takes at most twice as long as the copy. For reference, the same copy without the sync, cp itself started
// through QProcess, and what starting a process alone (true) costs of that.
#include "DataFile.h"
#include "Dialogs.h"
#include "TFrmExport.h"
#include "TextCodec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An odd number, so that median() finds a true middle: index 7 of 15.
constexpr int Runs = 15;
constexpr qint64 PictureBytes = 5 * 1024 * 1024;
constexpr double TargetRatio = 2.0;

// A JPEG of noise, grown until it holds at least 5 MB.
QString writePicture(const QString &path)
{
    // Starts at 1000 by 1000 pixels and adds 100 to each side until the file is large enough;
    // every attempt overwrites the one before.
    for (int side = 1000;; side += 100) {
        QImage image(side, side, QImage::Format_RGB32);
        // Seeded with the side length, so each execution of the benchmark draws the same picture.
        QRandomGenerator random(side);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        image.save(path, "JPEG", 100);
        if (QFileInfo(path).size() >= PictureBytes)
            return path;
    }
}

// Copies from into folder under its own name: written beside the target,
// synced when asked and renamed over it. False with errno set on a failure.
bool copyInto(const QString &from, const QString &folder, bool sync)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(folder + QLatin1Char('/') + QFileInfo(from).fileName());
    const QByteArray part = target + ".part";
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    const int out = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = out >= 0 && ::fstat(in, &info) == 0;
    for (off_t left = info.st_size; ok && left > 0;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        ok = n > 0;
        left -= n;
    }
    ok = ok && (!sync || ::fsync(out) == 0);
    ok = (out >= 0 && ::close(out) == 0) && ok;
    ::close(in);
    return ok && ::rename(part.constData(), target.constData()) == 0;
}

// Expects at least one value. It works on a copy, so the caller's list keeps its order.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: submit_bench <staged kelvo folder>\n");
        return 2;
    }
    QTemporaryDir work;
    const QString sample = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/data/sample-drug.dda");
    const QString picture = writePicture(work.filePath(QStringLiteral("advert.jpg")));
    QString xml = TextCodec::decode([&] {
        QFile file(sample);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
    const qsizetype open = xml.indexOf(QStringLiteral("<AdvPic>"));
    const qsizetype close = xml.indexOf(QStringLiteral("</AdvPic>"));
    if (open < 0 || close < open) {
        std::fprintf(stderr, "no picture element in %s\n", qPrintable(sample));
        return 1;
    }
    xml.replace(open + 8, close - open - 8, picture);
    const QString dataFile = work.filePath(QStringLiteral("sample-drug.dda"));
    {
        QFile file(dataFile);
        file.open(QIODevice::WriteOnly);
        file.write(TextCodec::encode(xml));
    }
    const QString copy = MakeSubmitCopy(dataFile);
    if (copy.isEmpty()) {
        std::fprintf(stderr, "no submission copy of %s\n", qPrintable(dataFile));
        return 1;
    }

    QElapsedTimer clock;
    qint64 finished = 0;
    QString lastMessage;
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *) {
        finished = clock.nsecsElapsed();
        lastMessage = request.text;
        return Dialogs::Reply{};
    });

    std::vector<double> exports;
    std::vector<double> copies;
    std::vector<double> unsynced;
    std::vector<double> cps;
    std::vector<double> starts;
    for (int run = 0; run < Runs; ++run) {
        const QString exportFolder = work.filePath(QStringLiteral("export%1").arg(run));
        const QString copyFolder = work.filePath(QStringLiteral("copy%1").arg(run));
        const QString unsyncedFolder = work.filePath(QStringLiteral("unsynced%1").arg(run));
        const QString cpFolder = work.filePath(QStringLiteral("cp%1").arg(run));
        for (const QString &folder : {exportFolder, copyFolder, unsyncedFolder, cpFolder})
            QDir().mkpath(folder);

        const auto exportOnce = [&] {
            TFrmExport dialog;
            dialog.SetSubmitFile(copy);
            dialog.SetPictureFile(picture);
            dialog.FormShow();
            dialog.LEExportPath->setText(exportFolder);
            clock.start();
            dialog.BitBtn1->click();
            exports.push_back(double(finished) / 1e6);
            if (lastMessage == QStringLiteral("文件导出成功！"))
                return true;
            std::fprintf(stderr, "export said: %s\n", qPrintable(lastMessage));
            return false;
        };
        const auto copyOnce = [&] {
            for (const bool sync : {true, false}) {
                clock.start();
                bool ok = true;
                for (const QString &file : {copy, picture})
                    ok = ok && copyInto(file, sync ? copyFolder : unsyncedFolder, sync);
                (sync ? copies : unsynced).push_back(double(clock.nsecsElapsed()) / 1e6);
                if (!ok) {
                    std::fprintf(stderr, "copy failed: %s\n", std::strerror(errno));
                    return false;
                }
            }
            return true;
        };
        // In turn first and second: a sync also waits for what the one before left unwritten.
        const bool exportFirst = run % 2 == 0;
        if (!(exportFirst ? exportOnce() : copyOnce()))
            return 1;
        if (!(exportFirst ? copyOnce() : exportOnce()))
            return 1;
        clock.start();
        const int status = QProcess::execute(QStringLiteral("cp"), {copy, picture, cpFolder});
        cps.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        QProcess::execute(QStringLiteral("true"), {});
        starts.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (status != 0) {
            std::fprintf(stderr, "cp failed\n");
            return 1;
        }
    }
    const double exportMs = median(exports);
    const double copyMs = median(copies);
    const double ratio = exportMs / copyMs;
    std::printf("export of the sample application with a %.1f MB picture: %.2f ms (median of %d)\n",
                double(QFileInfo(picture).size()) / (1024.0 * 1024.0), exportMs, Runs);
    std::printf("the same two files copied in the same process, synced:  %.2f ms\n", copyMs);
    std::printf("ratio %.2f (target <= %.1f): %s\n", ratio, TargetRatio, ratio <= TargetRatio ? "PASS" : "MISS");
    std::printf("  for reference: the same copy unsynced %.2f ms; cp started through QProcess %.2f ms, of which"
                " starting a process (true) %.2f ms\n",
                median(unsynced), median(cps), median(starts));
    return 0;
}
