// The sample drug application's view in a scroll box as a document window
// shows it: the time from a zoom command to the view painted at the new zoom
// (the view rescaled, the pages' pictures decoded at the new size, one
// frame painted), alternating between zooms as a user steps; and the
// process's memory with the view settled at 100 % against 200 %, each in a
// process of its own.
#include "../BenchFigures.h"
#include "DataFile.h"
#include "LoadView.h"
#include "TFormData.h"
#include "TViewZoom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kStage = QStringLiteral(KELVO_STAGE_DIR);
const QString kTemplate = kStage + QStringLiteral("/config/dda/drug.xml");

// Resident memory of this process, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct View {
    QScrollArea area;
    QWidget *panel = new QWidget;
    std::shared_ptr<TFormData> data = std::make_shared<TFormData>();

    View()
    {
        area.resize(1200, 900);
        area.setWidget(panel);
        LoadView(kTemplate, panel, data);
        ReadDataFile(QFileInfo(kTemplate).path() + QStringLiteral("/dataprint.ini"),
                     kStage + QStringLiteral("/data/sample-drug.dda"), *data);
        panel->resize(TViewZoom::baseSize(panel));
        area.show();
        if (!QTest::qWaitForWindowExposed(&area))
            std::fprintf(stderr, "the view was not exposed\n");
    }

    void zoom(qreal factor)
    {
        TViewZoom::apply(panel, factor);
        panel->resize(TViewZoom::baseSize(panel) * factor);
        area.viewport()->repaint();
    }
};

int memoryRun(int percent)
{
    View view;
    view.zoom(percent / 100.0);
    QTest::qWait(300);
    std::printf("%ld\n", residentKb());
    return 0;
}

long memoryOf(int percent)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QString::number(percent)});
    run.waitForFinished(60000);
    return run.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == QLatin1String("--memory"))
        return memoryRun(arguments.value(2).toInt());

    View view;
    const QList<qreal> steps = {1.1, 1.25, 1.0, 1.5, 2.0, 1.5, 0.75, 1.0};
    std::vector<double> times;
    for (int round = 0; round < 4; ++round) {
        for (const qreal step : steps) {
            QElapsedTimer timer;
            timer.start();
            view.zoom(step);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    BenchFigures::reportMs("zoom change of the sample application (median)", BenchFigures::median(times), 50);
    BenchFigures::reportMs("  slowest change", *std::max_element(times.begin(), times.end()));

    const long at100 = memoryOf(100);
    const long at200 = memoryOf(200);
    const double ratio = at100 > 0 ? double(at200) / at100 : 0;
    std::printf("%-52s %8.2f      target < 1.5     %s   (%ld kB against %ld kB)\n", "memory at 200 % / at 100 %", ratio,
                ratio > 0 && ratio < 1.5 ? "PASS" : "MISS", at200, at100);
    return 0;
}
