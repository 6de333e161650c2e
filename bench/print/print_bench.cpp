// Times KelvoPrt on a shipped sample application of the staged installation:
// from the program's start to its output set-up window, the rendering of all
// pages of that application to a PDF file through the report engine, and the
// preparation of the pages (fitting, continuation sheets) when its content
// memo holds a megabyte of text.
#include "Dialogs.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "TMyPrint.h"
#include "TRvProject.h"
#include "TRvSystem.h"
#include "TextCodec.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QPicture>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Repeats behind each median here, apart from the page painting, which is done 3 times.
constexpr int kRuns = 10;

struct Sample {
    QString dataFile;
    QString drugProject;
    QString deviceProject;
};

// Takes its own copy, so sorting leaves the caller's list in order. An even count gives the mean
// of the two middle values: for 10 runs, those at index 4 and 5. The list must hold at least one
// value.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Flushed line by line, so a figure can be read while the next measurement is still running, even
// when the output goes to a pipe.
void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The kinds of config.ini give the report projects; the first sample of a
// configured kind found in data/ is the one timed.
Sample findSample(const QString &stage)
{
    Sample sample;
    const QDir config(QDir(stage).filePath(QStringLiteral("config")));
    const IniFile ini(config.filePath(QStringLiteral("config.ini")));
    QStringList extensions;
    const int count = ini.readInteger(QStringLiteral("sorter"), QStringLiteral("count"), 0);
    // Sections are numbered from 1: a count of 2 reads sorter1 and sorter2.
    for (int n = 1; n <= count; ++n) {
        const QString section = QStringLiteral("sorter%1").arg(n);
        const QString ext = ini.readString(section, QStringLiteral("ext"), QStringLiteral(".xml")).toLower();
        const QString templatePath = config.filePath(ini.readString(section, QStringLiteral("path")));
        // The report project is looked for under a fixed name in the folder of the kind's
        // template.
        const QString project = QFileInfo(templatePath).absoluteDir().filePath(QStringLiteral("rave.rav"));
        // The first kind configured with an extension gives its project; later ones with the same
        // extension are passed over.
        if (ext == QLatin1String(".dda") && sample.drugProject.isEmpty())
            sample.drugProject = project;
        if (ext == QLatin1String(".dma") && sample.deviceProject.isEmpty())
            sample.deviceProject = project;
        extensions << ext;
    }
    const QDir data(QDir(stage).filePath(QStringLiteral("data")));
    // Kinds are tried in the order of config.ini, and files within a kind by name, so the same
    // installation gives the same sample. If nothing matches, dataFile stays empty, which run()
    // tests for.
    for (const QString &ext : extensions) {
        const QStringList found = data.entryList({QStringLiteral("*") + ext}, QDir::Files, QDir::Name);
        if (!found.isEmpty() && (ext == QLatin1String(".dda") || ext == QLatin1String(".dma"))) {
            sample.dataFile = data.filePath(found.first());
            break;
        }
    }
    return sample;
}

// Starts the program once and returns the milliseconds until "OutputSetup" appears on its standard
// output. The clock starts before the process does, so its creation and loading are counted.
double timeToSetup(const QString &program, const QString &work, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), QDir(work).filePath(QStringLiteral("dialogs.jsonl")));
    env.insert(QStringLiteral("KELVO_PRINT_STOP_AT_SETUP"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work);
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    double shown = -1;
    QByteArray out;
    // Goes on after the line has been seen, until the program has ended and its output is drained,
    // so that one run does not overlap the next.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        // Returns as soon as output arrives; the 50 ms only bound a silent wait and are not the
        // resolution of the figure.
        process.waitForReadyRead(50);
        // Output is collected across reads because the awaited line may arrive in two pieces.
        out += process.readAllStandardOutput();
        if (shown < 0 && out.contains("OutputSetup\n"))
            shown = clock.nsecsElapsed() / 1e6;
        if (clock.elapsed() > 30000)
            break;
    }
    process.waitForFinished(10000);
    // Also reached when the program could not be started: the loop then ends with shown still at
    // -1, and the error carries whatever the program printed.
    if (shown < 0)
        throw KelvoError(QStringLiteral("KelvoPrt did not reach its output set-up window (%1): %2")
                             .arg(process.errorString(), QString::fromUtf8(out + process.readAllStandardError())));
    return shown;
}

struct Report {
    ReportProject project;
    ReportParameters parameters;
};

// The project and the parameters exactly as KelvoPrt hands them to the engine.
Report capture(const Sample &sample)
{
    TMyPrint print(nullptr);
    print.SetProject(QStringLiteral("dda"), sample.drugProject);
    print.SetProject(QStringLiteral("dma"), sample.deviceProject);
    Report report;
    // Called for the dialogs that come up during LoadData. Project and parameters are copied out
    // while a modal dialog is open, since print is gone once this function returns; a later modal
    // dialog would overwrite an earlier capture.
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *) {
        if (request.kind == Dialogs::Kind::Modal && print.reportProject().project()) {
            report.project = *print.reportProject().project();
            report.parameters = print.reportProject().parameters();
        }
        return Dialogs::Reply{};
    });
    // The projects and the responder have to be set before this call, as the report is filled in
    // while it runs.
    print.LoadData(sample.dataFile);
    // The responder refers to local variables, so it must not stay installed after the return.
    Dialogs::setResponder({});
    // Zero pages also means that no modal dialog with a project came up. Callers can rely on at
    // least one page, which the time per page is divided by.
    if (report.project.pageCount() == 0)
        throw KelvoError(QStringLiteral("the sample's report has no pages"));
    return report;
}

// Paragraphs of Chinese text with CR LF between them, as a memo stores it,
// until the text takes bytes in code page 936.
QString memoOfSize(qsizetype bytes)
{
    const QString paragraph = QStringLiteral("本段为虚构示例广告内容，用于检验很长的广告内容在打印时不会丢失，"
                                             "而是由附页接续印出；示例文字不代表任何真实产品。");
    QString memo;
    qsizetype size = 0;
    for (int n = 1; size < bytes; ++n) {
        const QString line = QStringLiteral("第%1段：").arg(n) + paragraph + QStringLiteral("\r\n");
        // Counts encoded bytes, not characters: a Chinese character is one QChar but two bytes
        // here, so 1 << 20 bytes come to somewhat more than 524,288 characters. Only whole
        // paragraphs are added, so the last may run past the size.
        size += TextCodec::encode(line).size();
        memo += line;
    }
    return memo;
}

template <typename F>
double medianMs(int runs, F &&work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times << clock.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// Takes three figures from the captured report with its Content replaced: preparing the pages,
// painting them, and fitting a long text into a box with a very large font size.
void timeLongMemo(const Report &report)
{
    // A copy, so the long memo does not reach the caller's report.
    ReportParameters parameters = report.parameters;
    const QString memo = memoOfSize(1 << 20);
    parameters.insert(QStringLiteral("Content"), memo);
    ReportLayout pages = ReportLayout::prepare(report.project, parameters);
    // Each run assigns to pages, so the counts printed below and the painting use the last layout
    // prepared.
    const double prepared = medianMs(kRuns, [&] { pages = ReportLayout::prepare(report.project, parameters); });
    say(QStringLiteral("1 MB content memo (%1 characters) prepared for preview: median %2 ms, %3 pages with %4 "
                       "continuation sheets (target < 300 ms)")
            .arg(memo.size())
            .arg(prepared, 0, 'f', 1)
            .arg(pages.pageCount())
            .arg(pages.sheetCount()));
    // What the preview then paints, every page once.
    const double painted = medianMs(3, [&] {
        for (int page = 0; page < pages.pageCount(); ++page) {
            // Declared before the painter, so the painter is destroyed first and ends its
            // recording while the picture still exists.
            QPicture picture;
            QPainter painter(&picture);
            pages.paintPage(page, painter);
        }
    });
    say(QStringLiteral("  painting those %1 pages as the preview records them: median %2 ms")
            .arg(pages.pageCount())
            .arg(painted, 0, 'f', 1));

    // A box of size 1000 with a long memo: the sizes are searched, not walked.
    ReportProject big = report.project;
    // The break leaves after one pass: the box goes on the first page only.
    for (int p = 0; p < big.pageCount(); ++p) {
        ReportItem item = ReportItem::makeField(QRectF(40, 100, 560, 700), QStringLiteral("Content"), 1000,
                                                Qt::AlignLeft | Qt::AlignTop, true);
        // With the starting size of 1000 this opens the whole range from 1000 down to 1 to the
        // fitting.
        item.minFontSize = 1;
        big.addItem(p, item);
        break;
    }
    // The memo built above is longer than this, so the cut gives the full 200,000 characters.
    parameters.insert(QStringLiteral("Content"), memo.left(200000));
    const double sized = medianMs(kRuns, [&] { ReportLayout::prepare(big, parameters); });
    say(QStringLiteral("200,000-letter memo in a box of size 1000 down to 1: median %1 ms").arg(sized, 0, 'f', 1));
}

// Returns the exit code: 1 without a sample, 0 once everything is measured. Missed targets do not
// change it, and a KelvoError passes through to main.
int run(const QString &stage, const QString &program)
{
    const Sample sample = findSample(stage);
    if (sample.dataFile.isEmpty()) {
        say(QStringLiteral("no sample application of a configured kind in %1/data").arg(stage));
        return 1;
    }
    // Holds the work folder, the runtime folder and the PDF, and removes them when run() returns.
    QTemporaryDir tmp;
    const QString work = tmp.filePath(QStringLiteral("bin"));
    const QString runtime = tmp.filePath(QStringLiteral("run"));
    QDir().mkpath(work);
    QDir().mkpath(runtime);
    // A runtime directory for XDG_RUNTIME_DIR has to be accessible to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString data = QDir(work).filePath(QFileInfo(sample.dataFile).fileName());
    QFile::copy(sample.dataFile, data);
    // The program is started without arguments; the data file and the projects are named in this
    // file in its working folder, so it must be written before the first start.
    IniFile handOff(QDir(work).filePath(QStringLiteral("KelvoPrt.ini")));
    handOff.writeString(QStringLiteral("prtfile"), QStringLiteral("path"), data);
    handOff.writeString(QStringLiteral("ravepath"), QStringLiteral("dda"), sample.drugProject);
    handOff.writeString(QStringLiteral("ravepath"), QStringLiteral("dma"), sample.deviceProject);
    say(QStringLiteral("sample: %1").arg(QFileInfo(sample.dataFile).fileName()));

    QList<double> starts;
    timeToSetup(program, work, runtime);   // warms the file cache
    for (int i = 0; i < kRuns; ++i)
        starts << timeToSetup(program, work, runtime);
    say(QStringLiteral("start to output set-up window: median %1 ms over %2 runs (target < 500 ms)")
            .arg(median(starts), 0, 'f', 1).arg(kRuns));

    const Report report = capture(Sample{data, sample.drugProject, sample.deviceProject});
    TRvSystem engine;
    const QString pdf = tmp.filePath(QStringLiteral("report.pdf"));
    QList<double> perPage;
    // Prepared outside the clock, so the figure below covers renderToPdf alone.
    const ReportLayout pages = ReportLayout::prepare(report.project, report.parameters);
    // An untimed first rendering, which keeps one-time costs out of the series.
    engine.renderToPdf(pages, pdf);
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        engine.renderToPdf(pages, pdf);
        // Divided by the project's pages: 240 ms for 4 pages would count as 60 ms.
        perPage << clock.nsecsElapsed() / 1e6 / report.project.pageCount();
    }
    say(QStringLiteral("render to PDF: median %1 ms per page, %2 pages, %3 bytes (target < 100 ms per page)")
            .arg(median(perPage), 0, 'f', 1)
            .arg(report.project.pageCount())
            .arg(QFileInfo(pdf).size()));
    timeLongMemo(report);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The font is registered under its Chinese and its Latin name, as a report may use either.
    // This holds for this process only, not for the KelvoPrt it starts.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"));
    // Exit code 2 marks wrong usage, apart from the 1 for a missing sample or an error.
    if (argc < 3) {
        say(QStringLiteral("usage: print_bench <staged kelvo folder> <KelvoPrt>"));
        return 2;
    }
    try {
        // Absolute: the program is started in a working folder of its own.
        return run(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(),
                   QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
    } catch (const KelvoError &e) {
        say(e.message());
        return 1;
    }
}
