// Start-up of Kelvo as a user meets it: on an X server with a window manager
// (Xvfb and openbox), from the process start to its main window being on
// screen (its first expose event: mapped and viewable), started alternately
// with a bare Qt program that shows an empty 1024×768 main window. Prints the
// ratios of that time and of the peak memory, the time to the first frame
// painted beside it, then the peak memory of Kelvo with ten documents open
// (five of each kind) against one, and last the same start-up figures on
// Qt's offscreen platform.
#include "ChildRun.h"
#include "VirtualDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The run counts are odd, so each median is a value that was really measured and not a mean of
// two.
constexpr int StartRuns = 15;
constexpr int DocumentRuns = 5;
constexpr int OffscreenRuns = 9;
constexpr double TimeTarget = 1.5;
constexpr double MemoryTarget = 1.6;
constexpr double DocumentsTarget = 1.5;
const QString Screen = QStringLiteral("1280x1024x24");

QTextStream out(stdout);
// Where each run's standard error goes; shown when a run fails.
QString errors;

// Copies a folder with its hidden entries. The part of each path after from is appended to to:
// with from "/a/stage", the entry "/a/stage/config/x" goes to to + "/config/x". So from must not
// end in a slash, or the separator would be missing.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// An empty list gives 0 instead of reading outside the list. The list is a copy, so sorting does
// not touch the samples.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

// The measurements of one program. The three lists grow together, so the same index means the same
// run in each.
struct Sample {
    QList<double> exposedMs;
    QList<double> ms;
    QList<double> mb;
    double medianExposedMs() const { return median(exposedMs); }
    double medianMs() const { return median(ms); }
    double medianMb() const { return median(mb); }
};

// Runs each program in turn, `runs` times, after one unmeasured run each
// that warms the disk cache. False when a run failed.
bool alternate(const QList<std::function<ChildRun()>> &programs, int runs, QList<Sample> &samples)
{
    // One sample per program, in the order of programs; callers pick their results by that index.
    samples = QList<Sample>(programs.size());
    // The results of the warming runs are dropped unchecked; a program that cannot run is reported
    // by the first measured round.
    for (const auto &program : programs)
        program();
    // Each round runs every program once, so a slow drift of the machine's load falls on all of
    // them alike rather than on the one measured last.
    for (int i = 0; i < runs; ++i) {
        for (qsizetype p = 0; p < programs.size(); ++p) {
            const ChildRun run = programs[p]();
            if (!run.ok) {
                out << "  a run failed (program " << p + 1 << ", " << run.shownMs << " ms)\n";
                QFile log(errors);
                // ChildRun truncates this file at each start, so it holds the output of the failed
                // run alone. The end of it is shown, at most 4000 bytes.
                if (log.open(QIODevice::ReadOnly))
                    out << log.readAll().right(4000);
                return false;
            }
            samples[p].exposedMs << run.exposedMs;
            samples[p].ms << run.shownMs;
            // The peak comes in kilobytes: 153600 becomes 150 MB.
            samples[p].mb << run.peakKb / 1024.0;
        }
    }
    return true;
}

QString verdict(double ratio, double target)
{
    return QStringLiteral("%1 (target <= %2): %3")
        .arg(ratio, 0, 'f', 2)
        .arg(target, 0, 'f', 1)
        .arg(ratio <= target ? QStringLiteral("within target") : QStringLiteral("OVER TARGET"));
}

// Gives 0 when there is no base to divide by.
double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// Measures Kelvo against the bare program in one environment and prints the medians and their
// ratios, with verdicts only when headline is set. False means that a run failed; a missed target
// is printed but does not change the result.
bool startUp(const QString &kelvo, const QString &bare, const QProcessEnvironment &env, int runs, bool headline)
{
    QList<Sample> s;
    const auto kelvoRun = [&] { return ChildRun::run(kelvo, {}, env, errors); };
    const auto bareRun = [&] { return ChildRun::run(bare, {}, env, errors); };
    // Kelvo comes first and the bare program second, which is the order in which s is read below.
    if (!alternate({kelvoRun, bareRun}, runs, s))
        return false;
    const Sample &k = s[0];
    const Sample &b = s[1];
    if (headline) {
        const QString line = QStringLiteral("  %1 on screen %2 ms, painted %3 ms, peak %4 MB\n");
        const QList<std::pair<QString, const Sample *>> rows{{QStringLiteral("Kelvo"), &k},
                                                             {QStringLiteral("bare 1024x768"), &b}};
        // The negative width aligns the names to the left in 14 columns, so the figures of both
        // rows line up.
        for (const auto &[name, sample] : rows)
            out << line.arg(name, -14)
                       .arg(sample->medianExposedMs(), 0, 'f', 1)
                       .arg(sample->medianMs(), 0, 'f', 1)
                       .arg(sample->medianMb(), 0, 'f', 1);
        // The ratio is taken between the two medians, not run by run: medians of 300 ms and 200 ms
        // give 1.50. The verdict rests on the time on screen; the painted time is only reported.
        out << "  start-up time ratio  " << verdict(ratio(k.medianExposedMs(), b.medianExposedMs()), TimeTarget)
            << QStringLiteral("; to the first frame painted %1\n").arg(ratio(k.medianMs(), b.medianMs()), 0, 'f', 2);
        out << "  peak memory ratio    " << verdict(ratio(k.medianMb(), b.medianMb()), MemoryTarget) << "\n";
    } else {
        out << QStringLiteral("  Kelvo %1 ms / %2 MB, bare %3 ms / %4 MB: time ratio %5 (painted %6),"
                              " memory ratio %7\n")
                   .arg(k.medianExposedMs(), 0, 'f', 1)
                   .arg(k.medianMb(), 0, 'f', 1)
                   .arg(b.medianExposedMs(), 0, 'f', 1)
                   .arg(b.medianMb(), 0, 'f', 1)
                   .arg(ratio(k.medianExposedMs(), b.medianExposedMs()), 0, 'f', 2)
                   .arg(ratio(k.medianMs(), b.medianMs()), 0, 'f', 2)
                   .arg(ratio(k.medianMb(), b.medianMb()), 0, 'f', 2);
    }
    return true;
}

// Compares the peak memory of the documents program with one and with ten documents. It gets the
// path of the staged Kelvo as its first argument and the number of documents as its second. As in
// startUp, only a failed run makes this false.
bool documents(const QString &probe, const QString &kelvo, const QProcessEnvironment &env)
{
    QList<Sample> s;
    const auto one = [&] { return ChildRun::run(probe, {kelvo, QStringLiteral("1")}, env, errors); };
    const auto ten = [&] { return ChildRun::run(probe, {kelvo, QStringLiteral("10")}, env, errors); };
    if (!alternate({one, ten}, DocumentRuns, s))
        return false;
    const double oneMb = s[0].medianMb();
    const double tenMb = s[1].medianMb();
    out << QStringLiteral("  peak with 1 document %1 MB, with 10 (5 of each kind) %2 MB\n")
               .arg(oneMb, 0, 'f', 1)
               .arg(tenMb, 0, 'f', 1);
    out << "  10 documents / 1    " << verdict(ratio(tenMb, oneMb), DocumentsTarget) << "\n";
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        out << "usage: bench_startup_runner <Kelvo> <bare program> <documents program> <staged kelvo tree>"
               " <config.ini>\n";
        return 2;
    }
    const QString kelvo = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const QString probe = QString::fromLocal8Bit(argv[3]);
    const QString stage = QString::fromLocal8Bit(argv[4]);
    const QString twoKinds = QString::fromLocal8Bit(argv[5]);

    // Everything the runs write goes below this folder, and it is declared before the desktop so
    // that it outlives it.
    QTemporaryDir dir;
    errors = dir.path() + QStringLiteral("/stderr.txt");
    const QString root = dir.path() + QStringLiteral("/kelvo");
    copyTree(stage, root);
    QDir().mkpath(root + QStringLiteral("/bin"));
    QDir().mkpath(root + QStringLiteral("/config"));
    const QString program = root + QStringLiteral("/bin/Kelvo");
    // QFile::copy does not overwrite, so a program that came with the staged tree has to be
    // removed before the one under test takes its place.
    QFile::remove(program);
    if (!QFile::copy(kelvo, program)) {
        out << "cannot copy " << kelvo << "\n";
        return 1;
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The start-up reads the kinds from config.ini; the shipped one when there is one.
    const QString config = root + QStringLiteral("/config/config.ini");
    // The fallback is copied only where the staged tree brought no config.ini of its own.
    if (!QFile::exists(config))
        QFile::copy(twoKinds, config);

    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    // Home, registry file and dialog record all lie in the temporary folder, so the user's own
    // settings neither influence the runs nor get changed by them.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_REGISTRY_FILE"), dir.path() + QStringLiteral("/registry.conf"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), dir.path() + QStringLiteral("/dialogs.jsonl"));
    // The runs have to end by themselves: ChildRun reads until the output closes and counts a
    // timeout as a failure.
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    bool ok = true;
    {
        // The desktop lives only in this block, so the server and window manager are stopped
        // before the offscreen runs start.
        const VirtualDesktop desktop(dir.path(), Screen);
        if (desktop.display().isEmpty()) {
            // A machine without a usable X server is reported but does not fail the benchmark; ok
            // stays as it is.
            out << "start-up on X not measured: " << desktop.problem() << "\n";
        } else {
            QProcessEnvironment x = env;
            x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            x.insert(QStringLiteral("DISPLAY"), desktop.display());
            out << QStringLiteral("start-up to the main window on screen, on X (Xvfb %1, openbox), median of %2 runs"
                                  " alternately\n")
                       .arg(Screen)
                       .arg(StartRuns);
            // The call stands left of && so that it is made even after an earlier failure; the
            // other order would skip the later measurements.
            ok = startUp(program, bare, x, StartRuns, true) && ok;
            out << QStringLiteral("memory of open documents, on X, median of %1 runs\n").arg(DocumentRuns);
            ok = documents(probe, program, x) && ok;
        }
    }
    // Starts again from env, not x, so the display of the stopped server is not carried over.
    QProcessEnvironment offscreen = env;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    out << QStringLiteral("for reference, the same start-up offscreen, median of %1 runs\n").arg(OffscreenRuns);
    ok = startUp(program, bare, offscreen, OffscreenRuns, false) && ok;
    if (QFile::exists(dir.path() + QStringLiteral("/dialogs.jsonl")))
        out << "  note: Kelvo showed a dialog\n";
    out << "\n";
    return ok ? 0 : 1;
}
