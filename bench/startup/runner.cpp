// Start-up time of Kelvo against a bare Qt program: each is started about 15
// times, alternately, on a temporary copy of an installation tree, and ends
// as soon as its main window has been shown and painted.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 15;
constexpr double TargetRatio = 1.5;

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

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

struct RunTimes {
    double shown = -1;  // start of the process to its "shown" line
    double ended = -1;  // start of the process to its end
};

// Each program prints "shown" once its main window has been shown and
// painted, then closes; both moments are taken. Negative when it failed.
RunTimes timeRun(const QString &program, const QProcessEnvironment &env)
{
    RunTimes times;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    QByteArray output;
    while (times.shown < 0 && process.waitForReadyRead(60000)) {
        output += process.readAllStandardOutput();
        if (output.contains("shown\n"))
            times.shown = timer.nsecsElapsed() / 1e6;
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return RunTimes{};
    }
    times.ended = timer.nsecsElapsed() / 1e6;
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 6) {
        out << "usage: bench_startup_runner <Kelvo> <bare program> <staged kelvo tree> <config.ini> <one-word program>\n";
        return 2;
    }
    const QString kelvo = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const QString stage = QString::fromLocal8Bit(argv[3]);
    const QString twoKinds = QString::fromLocal8Bit(argv[4]);
    // For reference: the bare window with one word of text in a menu bar.
    const QString oneWord = QString::fromLocal8Bit(argv[5]);

    QTemporaryDir dir;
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

    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_REGISTRY_FILE"), dir.path() + QStringLiteral("/registry.conf"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), dir.path() + QStringLiteral("/dialogs.jsonl"));
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));

    // One unmeasured run of each warms the disk cache.
    timeRun(program, env);
    timeRun(bare, env);
    timeRun(oneWord, env);

    QList<double> kelvoShown, bareShown, kelvoEnded, bareEnded, oneWordShown;
    for (int i = 0; i < Runs; ++i) {
        const RunTimes k = timeRun(program, env);
        const RunTimes b = timeRun(bare, env);
        const RunTimes w = timeRun(oneWord, env);
        if (k.shown < 0 || b.shown < 0 || w.shown < 0) {
            out << "a run failed (Kelvo " << k.shown << " ms, bare " << b.shown << " ms, one word " << w.shown
                << " ms)\n";
            return 1;
        }
        kelvoShown << k.shown;
        bareShown << b.shown;
        kelvoEnded << k.ended;
        bareEnded << b.ended;
        oneWordShown << w.shown;
    }
    const double kelvoMedian = median(kelvoShown);
    const double bareMedian = median(bareShown);
    const double ratio = bareMedian > 0 ? kelvoMedian / bareMedian : 0;
    out << QStringLiteral("start-up to main window shown, median of %1 runs\n").arg(Runs);
    out << QStringLiteral("  Kelvo          %1 ms\n").arg(kelvoMedian, 0, 'f', 1);
    out << QStringLiteral("  bare Qt window %1 ms\n").arg(bareMedian, 0, 'f', 1);
    out << QStringLiteral("  ratio          %1 (target <= %2): %3\n")
               .arg(ratio, 0, 'f', 2)
               .arg(TargetRatio, 0, 'f', 1)
               .arg(ratio <= TargetRatio ? QStringLiteral("within target") : QStringLiteral("OVER TARGET"));
    // What the first text of any window costs: Qt reads the system's font
    // configuration and fills its font database before it can measure it.
    const double wordMedian = median(oneWordShown);
    out << QStringLiteral("  for reference: the bare window with one word in a menu bar %1 ms, ratio %2 to bare;"
                          " Kelvo to it %3\n")
               .arg(wordMedian, 0, 'f', 1)
               .arg(bareMedian > 0 ? wordMedian / bareMedian : 0, 0, 'f', 2)
               .arg(wordMedian > 0 ? kelvoMedian / wordMedian : 0, 0, 'f', 2);
    // For reference: the whole run, shutdown included (Kelvo writes its log
    // and releases its lock on the way out; the bare window has nothing to do).
    const double kelvoWhole = median(kelvoEnded);
    const double bareWhole = median(bareEnded);
    out << QStringLiteral("  whole run to exit: Kelvo %1 ms, bare %2 ms, ratio %3\n")
               .arg(kelvoWhole, 0, 'f', 1)
               .arg(bareWhole, 0, 'f', 1)
               .arg(bareWhole > 0 ? kelvoWhole / bareWhole : 0, 0, 'f', 2)
        << "\n";
    if (QFile::exists(dir.path() + QStringLiteral("/dialogs.jsonl")))
        out << "  note: Kelvo showed a dialog during start-up\n";
    return 0;
}
