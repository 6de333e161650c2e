// Kelvo started with the sample application against a PDF reader (qpdfview)
// opening the same form as a PDF, which KelvoPrt prints from the sample. Both
// are measured the same way from outside (bench_startup_observer: the X
// server's damage of the program's windows) on an X server with a window
// manager (Xvfb and openbox): the first paint, the settled form (the last
// paint before 400 ms without one) and the peak memory. After a warm-up run
// of each (the reader makes its settings and database there), the two run in
// ABBA order; the medians are compared. Kelvo's own report of the settled
// moment (as the start-up benchmark takes it) is printed beside the
// observer's for a cross-check. Without qpdfview the row is skipped.
#include "StartupFigures.h"
#include "VirtualDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <utility>

namespace {

using StartupFigures::copyTree;
using StartupFigures::median;
using StartupFigures::ratio;
using StartupFigures::verdict;

constexpr int Rounds = 15;
constexpr double TimeTarget = 0.6;       // Kelvo's settled form against the reader's
constexpr int ExpectedPages = 3;
constexpr double QuietMs = 400;          // as SettledLine: its line comes that much after the paint
const QString Screen = QStringLiteral("1280x1024x24");

QTextStream out(stdout);

struct Observed {
    double firstMs = -1;
    double settledMs = -1;
    double peakMb = -1;
    double lineMs = -1;   // the child's own "settled" line, less the quiet it waits
    bool ok = false;
};

struct Series {
    QList<double> firstMs, settledMs, peakMb, lineMs;
    void add(const Observed &o)
    {
        firstMs << o.firstMs;
        settledMs << o.settledMs;
        peakMb << o.peakMb;
        if (o.lineMs >= 0)
            lineMs << o.lineMs;
    }
};

class Run {
public:
    QString observer;
    QString errors;   // each child's standard error, shown when a run fails

    Observed operator()(const QStringList &command, const QProcessEnvironment &env, const QString &line) const
    {
        QProcess p;
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("OBSERVER_ERRORS"), errors);
        p.setProcessEnvironment(e);
        QStringList arguments;
        if (!line.isEmpty())
            arguments << QStringLiteral("--line") << line;
        p.start(observer, arguments + command);
        Observed o;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return o;
        }
        static const QRegularExpression form(
            QStringLiteral("first (\\S+) settled (\\S+) peak (\\S+) line (\\S+)"));
        const QRegularExpressionMatch m = form.match(QString::fromLatin1(p.readAllStandardOutput()));
        if (p.exitCode() != 0 || !m.hasMatch())
            return o;
        o.firstMs = m.captured(1).toDouble();
        o.settledMs = m.captured(2).toDouble();
        o.peakMb = m.captured(3).toDouble() / 1024.0;
        const double lineMs = m.captured(4).toDouble();
        o.lineMs = lineMs >= 0 ? lineMs - QuietMs : -1;
        o.ok = true;
        return o;
    }

    void showErrors() const
    {
        QFile log(errors);
        if (log.open(QIODevice::ReadOnly))
            out << log.readAll().right(4000);
    }
};

// The sample printed by KelvoPrt as Kelvo's print command hands it over: the
// hand-off file with the data file and the kinds' report projects in the
// writable tree's bin folder; the report goes to a PDF.
bool printSample(const QString &root, const QString &sample, const QString &pdf, QProcessEnvironment env)
{
    const QString bin = root + QStringLiteral("/bin");
    QFile handOff(bin + QStringLiteral("/KelvoPrt.ini"));
    if (!handOff.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    handOff.write(QStringLiteral("[prtfile]\r\npath=%1\r\n[ravepath]\r\ndma=%2/config/dma/rave.rav\r\n"
                                 "dda=%2/config/dda/rave.rav\r\n")
                      .arg(sample, root)
                      .toLocal8Bit());
    handOff.close();
    env.insert(QStringLiteral("KELVO_PRINT_PDF"), pdf);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess print;
    print.setProcessEnvironment(env);
    print.setWorkingDirectory(bin);
    print.setProcessChannelMode(QProcess::ForwardedChannels);
    print.start(bin + QStringLiteral("/KelvoPrt"), {});
    return print.waitForFinished(120000) && print.exitStatus() == QProcess::NormalExit && print.exitCode() == 0
           && QFile::exists(pdf);
}

int pageCount(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return -1;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        out << "usage: bench_startup_reader <Kelvo> <KelvoPrt> <observer or -> <staged kelvo tree> <config.ini>\n";
        return 2;
    }
    out << "the sample application against a PDF reader opening the same form (qpdfview)\n";
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("qpdfview"));
    if (reader.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        out << "  skipped: qpdfview or pdfinfo is not installed\n\n";
        return 0;
    }
    // "-": the observer was not built (no xcb Damage extension at build time).
    if (QString::fromLocal8Bit(argv[3]) == QLatin1String("-")) {
        out << "  skipped: built without xcb's Damage extension (libxcb-damage0-dev)\n\n";
        return 0;
    }

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/kelvo");
    copyTree(QString::fromLocal8Bit(argv[4]), root);
    QDir().mkpath(root + QStringLiteral("/bin"));
    QDir().mkpath(root + QStringLiteral("/config"));
    const QString kelvo = root + QStringLiteral("/bin/Kelvo");
    const QString print = root + QStringLiteral("/bin/KelvoPrt");
    for (const auto &[from, to] : {std::pair{QString::fromLocal8Bit(argv[1]), kelvo},
                                   std::pair{QString::fromLocal8Bit(argv[2]), print}}) {
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            out << "cannot copy " << from << "\n";
            return 1;
        }
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString config = root + QStringLiteral("/config/config.ini");
    if (!QFile::exists(config))
        QFile::copy(QString::fromLocal8Bit(argv[5]), config);
    const QString sample = root + QStringLiteral("/data/sample-drug.dda");
    if (!QFile::exists(sample)) {
        out << "no sample application at " << sample << "\n";
        return 1;
    }

    // The same environment for both, its settings kept in the temporary folder.
    const QString home = dir.path() + QStringLiteral("/home");
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_REGISTRY_FILE"), dir.path() + QStringLiteral("/registry.conf"));
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), dir.path() + QStringLiteral("/dialogs.jsonl"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    const QString pdf = dir.path() + QStringLiteral("/sample-drug.pdf");
    if (!printSample(root, sample, pdf, env)) {
        out << "  KelvoPrt did not print the sample to a PDF\n\n";
        return 1;
    }
    const int pages = pageCount(pdf);
    out << QStringLiteral("  the sample printed by KelvoPrt: %1 pages").arg(pages);
    if (pages != ExpectedPages)
        out << QStringLiteral(" (not %1: the reader opens the form as it prints)").arg(ExpectedPages);
    out << "\n";

    const VirtualDesktop desktop(dir.path(), Screen);
    if (desktop.display().isEmpty()) {
        out << "  not measured: " << desktop.problem() << "\n\n";
        return 0;
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), desktop.display());
    // Kelvo reports its settled moments and stays, as the reader does; the observer ends both.
    env.insert(QStringLiteral("KELVO_EXIT_WHEN_SHOWN"), QStringLiteral("stay"));

    const Run run{QString::fromLocal8Bit(argv[3]), dir.path() + QStringLiteral("/stderr.txt")};
    const auto kelvoRun = [&] { return run({kelvo, sample}, env, QStringLiteral("settled")); };
    const auto readerRun = [&] { return run({reader, pdf}, env, QString()); };

    // The warm-up: the disk cache, and the reader's first start (its settings and database).
    if (!kelvoRun().ok || !readerRun().ok) {
        out << "  a warm-up run failed\n";
        run.showErrors();
        return 1;
    }
    Series k, q;
    for (int i = 0; i < Rounds; ++i) {
        // ABBA: each program as often first as second.
        const bool kelvoFirst = i % 2 == 0;
        for (int step = 0; step < 2; ++step) {
            const bool isKelvo = (step == 0) == kelvoFirst;
            const Observed o = isKelvo ? kelvoRun() : readerRun();
            if (!o.ok) {
                out << "  a run of " << (isKelvo ? "Kelvo" : "qpdfview") << " failed\n";
                run.showErrors();
                return 1;
            }
            (isKelvo ? k : q).add(o);
        }
    }

    out << QStringLiteral("  on X (Xvfb %1, openbox), seen at the X server, median of %2 rounds ABBA; settled: the"
                          " last paint before %3 ms without one\n")
               .arg(Screen)
               .arg(Rounds)
               .arg(QuietMs);
    const QString row = QStringLiteral("  %1 first paint %2 ms, settled %3 ms, peak %4 MB\n");
    out << row.arg(QStringLiteral("Kelvo + sample"), -15)
               .arg(median(k.firstMs), 0, 'f', 1)
               .arg(median(k.settledMs), 0, 'f', 1)
               .arg(median(k.peakMb), 0, 'f', 1);
    out << row.arg(QStringLiteral("qpdfview + PDF"), -15)
               .arg(median(q.firstMs), 0, 'f', 1)
               .arg(median(q.settledMs), 0, 'f', 1)
               .arg(median(q.peakMb), 0, 'f', 1);
    out << QStringLiteral("  Kelvo's own report in the same runs: settled %1 ms (the observer's %2 ms)\n")
               .arg(median(k.lineMs), 0, 'f', 1)
               .arg(median(k.settledMs), 0, 'f', 1);
    out << "  sample application against the PDF, settled " << verdict(ratio(median(k.settledMs), median(q.settledMs)), TimeTarget)
        << QStringLiteral("; first paint %1, memory %2\n")
               .arg(ratio(median(k.firstMs), median(q.firstMs)), 0, 'f', 2)
               .arg(ratio(median(k.peakMb), median(q.peakMb)), 0, 'f', 2);
    if (QFile::exists(dir.path() + QStringLiteral("/dialogs.jsonl")))
        out << "  note: Kelvo showed a dialog\n";
    out << "\n";
    return 0;
}
