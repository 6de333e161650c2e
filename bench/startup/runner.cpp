// Start-up of Kelvo as a user meets it: on an X server with a window manager
// (Xvfb and openbox), from the process start to its main window's first
// paint, and to the moment it stands settled (nothing painted for a while),
// started alternately with the floor (a Qt program with a splash picture and
// a maximised main window with Kelvo's menu bar, tool bar and status bar, and
// nothing else), a bare Qt program with an empty 1024×768 main window, and
// Kelvo started with the sample application as its file. Each figure is
// printed against its target with PASS or MISS: Kelvo against the floor, the
// sample application against the floor, the first document (the sample
// application's start less the empty start), then the peak memory of Kelvo
// with ten documents open (the first on its command line, nine handed over
// by second starts) against one, and last the start-up on Qt's offscreen
// platform for reference.
#include "ChildRun.h"
#include "SettledLine.h"
#include "StartupFigures.h"
#include "VirtualDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

using StartupFigures::copyTree;
using StartupFigures::median;
using StartupFigures::ratio;
using StartupFigures::verdict;

constexpr int StartRuns = 15;
constexpr int DocumentRuns = 5;
constexpr int OffscreenRuns = 7;
constexpr double StartTimeTarget = 1.1;      // the empty start against the floor
constexpr double StartMemoryTarget = 1.3;
constexpr double SampleTimeTarget = 1.5;     // the sample application, settled, against the floor
constexpr double SampleMemoryTarget = 1.3;
constexpr double FirstDocumentMsTarget = 25;
constexpr double FirstDocumentMbTarget = 12;
constexpr double DocumentsTarget = 1.5;
// How long the ten documents are given to stand painted after the last hand-over.
constexpr unsigned long HandOverSettleMs = 2000;
const QString Screen = QStringLiteral("1280x1024x24");

QTextStream out(stdout);
// Where each run's standard error goes; shown when a run fails.
QString errors;

struct Sample {
    QList<double> exposedMs;
    QList<double> ms;          // to the first paint
    QList<double> settledMs;
    QList<double> mb;
    double medianExposedMs() const { return median(exposedMs); }
    double medianMs() const { return median(ms); }
    double medianSettledMs() const { return median(settledMs); }
    double medianMb() const { return median(mb); }
};

// Runs each program in turn, `runs` times, after one unmeasured run each
// that warms the disk cache. False when a run failed.
bool alternate(const QList<std::function<ChildRun()>> &programs, int runs, QList<Sample> &samples)
{
    samples = QList<Sample>(programs.size());
    for (const auto &program : programs)
        program();
    for (int i = 0; i < runs; ++i) {
        for (qsizetype p = 0; p < programs.size(); ++p) {
            const ChildRun run = programs[p]();
            if (!run.ok || run.settledMs < 0) {
                out << "  a run failed (program " << p + 1 << ", " << run.shownMs << " ms)\n";
                QFile log(errors);
                if (log.open(QIODevice::ReadOnly))
                    out << log.readAll().right(4000);
                return false;
            }
            samples[p].exposedMs << run.exposedMs;
            samples[p].ms << run.shownMs;
            samples[p].settledMs << run.settledMs;
            samples[p].mb << run.peakKb / 1024.0;
        }
    }
    return true;
}

// The programs of one series, all with the same environment.
struct Programs {
    QString kelvo;
    QString bare;
    QString floor;
    QString sample;   // the sample application, a data file
};

bool startUp(const Programs &p, const QProcessEnvironment &env, int runs, bool headline)
{
    QList<Sample> s;
    const auto kelvoRun = [&] { return ChildRun::run(p.kelvo, {}, env, errors); };
    const auto sampleRun = [&] { return ChildRun::run(p.kelvo, {p.sample}, env, errors); };
    const auto floorRun = [&] { return ChildRun::run(p.floor, {}, env, errors); };
    const auto bareRun = [&] { return ChildRun::run(p.bare, {}, env, errors); };
    if (!alternate({kelvoRun, sampleRun, floorRun, bareRun}, runs, s))
        return false;
    const Sample &k = s[0];
    const Sample &d = s[1];
    const Sample &f = s[2];
    const Sample &b = s[3];
    const QString line = QStringLiteral("  %1 on screen %2 ms, painted %3 ms, settled %4 ms, peak %5 MB\n");
    const QList<std::pair<QString, const Sample *>> rows{{QStringLiteral("Kelvo"), &k},
                                                         {QStringLiteral("Kelvo + sample"), &d},
                                                         {QStringLiteral("floor"), &f},
                                                         {QStringLiteral("bare 1024x768"), &b}};
    for (const auto &[name, sample] : rows)
        out << line.arg(name, -15)
                   .arg(sample->medianExposedMs(), 0, 'f', 1)
                   .arg(sample->medianMs(), 0, 'f', 1)
                   .arg(sample->medianSettledMs(), 0, 'f', 1)
                   .arg(sample->medianMb(), 0, 'f', 1);
    out << QStringLiteral("  the floor against the bare window: painted %1, memory %2\n")
               .arg(ratio(f.medianMs(), b.medianMs()), 0, 'f', 2)
               .arg(ratio(f.medianMb(), b.medianMb()), 0, 'f', 2);
    if (!headline) {
        out << QStringLiteral("  Kelvo against the floor: painted %1, memory %2; the sample application settled %3,"
                              " memory %4\n")
                   .arg(ratio(k.medianMs(), f.medianMs()), 0, 'f', 2)
                   .arg(ratio(k.medianMb(), f.medianMb()), 0, 'f', 2)
                   .arg(ratio(d.medianSettledMs(), f.medianSettledMs()), 0, 'f', 2)
                   .arg(ratio(d.medianMb(), f.medianMb()), 0, 'f', 2);
        return true;
    }
    out << "  start-up, painted, against the floor       " << verdict(ratio(k.medianMs(), f.medianMs()), StartTimeTarget)
        << QStringLiteral("; settled %1\n").arg(ratio(k.medianSettledMs(), f.medianSettledMs()), 0, 'f', 2);
    out << "  start-up memory against the floor          " << verdict(ratio(k.medianMb(), f.medianMb()), StartMemoryTarget)
        << "\n";
    out << "  sample application, settled, against floor " << verdict(ratio(d.medianSettledMs(), f.medianSettledMs()), SampleTimeTarget)
        << "\n";
    out << "  sample application memory against floor    " << verdict(ratio(d.medianMb(), f.medianMb()), SampleMemoryTarget)
        << "\n";
    out << "  the first document, settled                "
        << verdict(d.medianSettledMs() - k.medianSettledMs(), FirstDocumentMsTarget, 1, QStringLiteral(" ms")) << "\n";
    out << "  the first document, memory                 "
        << verdict(d.medianMb() - k.medianMb(), FirstDocumentMbTarget, 1, QStringLiteral(" MB")) << "\n";
    return true;
}

// Kelvo started with the first file, then, once it settled, a second start
// for each further file, which hands it over; the peak of the first.
ChildRun withDocuments(const QString &kelvo, const QStringList &files, const QProcessEnvironment &env)
{
    QProcessEnvironment stay = env;
    stay.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("stay"));
    QProcessEnvironment second = env;
    second.remove(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"));
    const QString handOverErrors = errors + QStringLiteral(".second");
    return ChildRun::run(kelvo, {files.first()}, stay, errors, [&] {
        for (qsizetype i = 1; i < files.size(); ++i)
            ChildRun::run(kelvo, {files.at(i)}, second, handOverErrors);
        QThread::msleep(HandOverSettleMs);
    });
}

bool documents(const QString &kelvo, const QStringList &ten, const QProcessEnvironment &env)
{
    QList<Sample> s;
    const auto one = [&] { return withDocuments(kelvo, ten.mid(0, 1), env); };
    const auto all = [&] { return withDocuments(kelvo, ten, env); };
    if (!alternate({one, all}, DocumentRuns, s))
        return false;
    const double oneMb = s[0].medianMb();
    const double tenMb = s[1].medianMb();
    out << QStringLiteral("  peak with 1 document %1 MB, with 10 (5 of each kind, 9 handed over) %2 MB\n")
               .arg(oneMb, 0, 'f', 1)
               .arg(tenMb, 0, 'f', 1);
    out << "  10 documents / 1    " << verdict(ratio(tenMb, oneMb), DocumentsTarget) << "\n";
    return true;
}

// Ten data files beside the samples: five copies of each shipped sample,
// named in Chinese as a user names them.
QStringList tenDocuments(const QString &data)
{
    QStringList files;
    const QStringList samples{QStringLiteral("sample-drug.dda"), QStringLiteral("sample-device.dma")};
    for (int i = 0; i < 10; ++i) {
        const QString sample = samples.at(i % 2);
        const QString copy = data + QStringLiteral("/申请%1.%2").arg(i).arg(QFileInfo(sample).suffix());
        QFile::copy(data + QLatin1Char('/') + sample, copy);
        files << copy;
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        out << "usage: bench_startup_runner <Kelvo> <bare program> <floor program> <staged kelvo tree>"
               " <config.ini>\n";
        return 2;
    }
    const QString kelvo = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const QString floor = QString::fromLocal8Bit(argv[3]);
    const QString stage = QString::fromLocal8Bit(argv[4]);
    const QString twoKinds = QString::fromLocal8Bit(argv[5]);

    QTemporaryDir dir;
    errors = dir.path() + QStringLiteral("/stderr.txt");
    const QString root = dir.path() + QStringLiteral("/kelvo");
    copyTree(stage, root);
    QDir().mkpath(root + QStringLiteral("/bin"));
    QDir().mkpath(root + QStringLiteral("/config"));
    const QString program = root + QStringLiteral("/bin/Kelvo");
    QFile::remove(program);
    if (!QFile::copy(kelvo, program)) {
        out << "cannot copy " << kelvo << "\n";
        return 1;
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The start-up reads the kinds from config.ini; the shipped one when there is one.
    const QString config = root + QStringLiteral("/config/config.ini");
    if (!QFile::exists(config))
        QFile::copy(twoKinds, config);
    const QString data = root + QStringLiteral("/data");
    const QString sample = data + QStringLiteral("/sample-drug.dda");
    if (!QFile::exists(sample)) {
        out << "no sample application at " << sample << "\n";
        return 1;
    }

    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_REGISTRY_FILE"), dir.path() + QStringLiteral("/registry.conf"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), dir.path() + QStringLiteral("/dialogs.jsonl"));
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("settled"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Programs programs{program, bare, floor, sample};

    bool ok = true;
    {
        const VirtualDesktop desktop(dir.path(), Screen);
        if (desktop.display().isEmpty()) {
            out << "start-up on X not measured: " << desktop.problem() << "\n";
        } else {
            QProcessEnvironment x = env;
            x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            x.insert(QStringLiteral("DISPLAY"), desktop.display());
            out << QStringLiteral("start-up on X (Xvfb %1, openbox), median of %2 runs alternately; settled: the last"
                                  " paint before %3 ms without one\n")
                       .arg(Screen)
                       .arg(StartRuns)
                       .arg(SettledLine::QuietMs);
            ok = startUp(programs, x, StartRuns, true) && ok;
            out << QStringLiteral("memory of open documents, on X, median of %1 runs\n").arg(DocumentRuns);
            // Made for this series only: the start-ups above and below see the
            // data folder as shipped (names beyond ASCII in it would load the
            // collation, a few MB of the sample's figure).
            const QStringList ten = tenDocuments(data);
            ok = documents(program, ten, x) && ok;
            for (const QString &file : ten)
                QFile::remove(file);
        }
    }
    QProcessEnvironment offscreen = env;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    out << QStringLiteral("for reference, the same start-up offscreen, median of %1 runs\n").arg(OffscreenRuns);
    ok = startUp(programs, offscreen, OffscreenRuns, false) && ok;
    if (QFile::exists(dir.path() + QStringLiteral("/dialogs.jsonl")))
        out << "  note: Kelvo showed a dialog\n";
    out << "\n";
    return ok ? 0 : 1;
}
