// The data-file tree over folders of 1,000, 10,000 and 100,000 data files: how
// long it takes, and how long the window stays blocked, to show the tree, to
// refresh it (unchanged, and after 1,000 files went and 1,000 came, a tenth
// of the smallest folder), to open a sub-folder of as many files, and to scroll it; then
// opening a data file whose picture is a 4000 x 3000 JPEG. A 10 ms timer
// measures the gaps of the event loop. Each figure is printed with its growth
// from one size to the next (ten times the files: at most 12 times the time
// from 10,000 files on)
// and with its target. Run on X with a window manager (Xvfb and openbox)
// when both are installed, as a user meets the program; offscreen otherwise.
#include "ControlTag.h"
#include "Dialogs.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TDocPanel.h"
#include "TFileTreeModel.h"
#include "TFrameSelPic.h"
#include "TFrmMain.h"
#include "TSession.h"
#include "TTreeRootProxy.h"
#include "TextCodec.h"
#include "VirtualDesktop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int Sizes[] = {1000, 10000, 100000};
constexpr int BlockTargetMs = 50;
constexpr double GrowthTarget = 12.0;
// The growth is judged from this size on: below it a step takes a few
// milliseconds, mostly fixed costs, and one millisecond more swings the
// factor across the target.
constexpr int GrowthJudgedFrom = 10000;
constexpr int LargestShownTargetMs = 400;
// Files that go, and that come, before the second refresh (a tenth of a smaller folder).
constexpr int ChangedFiles = 1000;

// Makes the parent folders first, so callers can write into the installation in any order;
// existing content is replaced.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    f.write(bytes);
}

// Watches the event loop: the longest time between two ticks of a 10 ms timer.
class LoopWatch {
public:
    // The connected lambda keeps this. That holds because the timer is a member and dies with the
    // object, and because a QTimer member makes the class non-copyable.
    LoopWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // restart() returns the elapsed milliseconds and begins the next interval in one step,
            // so no time falls between two gaps. An idle loop gives about 10; a handler that runs
            // for 250 ms gives about 250.
            m_longest = qMax(m_longest, m_sinceTick.restart());
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        // The stretch since the last tick counts too. Without it, work that blocked right up to
        // stop() would be missed, since the timer had no chance to fire after it.
        return qMax(m_longest, m_sinceTick.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Runs the event loop until done() holds or the time is up; the duration.
qint64 runUntil(const std::function<bool()> &done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.elapsed();
}

const char *passOrMiss(bool pass)
{
    return pass ? "PASS" : "MISS";
}

void writeDataFiles(const QString &folder, int first, int count)
{
    QDir().mkpath(folder);
    for (int i = first; i < first + count; ++i) {
        QFile f(folder + QStringLiteral("申请%1.dda").arg(i, 6, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("<?xml version=\"1.0\" encoding=\"GB2312\"?><Session/>");
    }
}

void buildInstallation(const QString &root, int files)
{
    writeBytes(root + "bin/Kelvo", QByteArray());
    QDir().mkpath(root + "help");
    QDir().mkpath(root + "update");
    writeBytes(root + "config/config.ini",
               TextCodec::encode(QStringLiteral("[sorter]\r\ncount=1\r\n[sorter1]\r\nmenu=药品广告\r\n"
                                                "path=dda/view.xml\r\next=.dda\r\n")));
    writeBytes(root + "config/dda/view.xml",
               TextCodec::encode(QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"GB2312\"?><form><view>"
                   "<p type=\"page\" name=\"P1\" tag=\"1\" left=\"0\" top=\"0\" width=\"640\" height=\"903\">"
                   "<f type=\"edit\" name=\"EdtName\" tag=\"101\" left=\"10\" top=\"10\" width=\"200\" height=\"21\"/>"
                   "<f type=\"selpic\" name=\"PicAdv\" tag=\"104\" left=\"10\" top=\"60\" width=\"382\" height=\"242\"/>"
                   "</p></view></form>")));
    writeBytes(root + "config/dda/dataprint.ini",
               "[data]\r\n101=Session_AdvInfo_AdvName\r\n104=Session_AdvInfo_AdvPic\r\n");
    const QString data = root + "data/";
    QDir().mkpath(data);
    writeDataFiles(data, 0, files);
    writeDataFiles(data + "many/", 0, files);
}

QString writeBigPicture(const QString &folder)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    // Spreads 400 outlines over the gradient without random numbers, so each run encodes the same
    // picture. For i = 50 the centre is (850, 2650) and the radii are 70 and 60.
    for (int i = 0; i < 400; ++i)
        painter.drawEllipse(QPoint((i * 97) % 4000, (i * 53) % 3000), 60 + i % 40, 40 + i % 30);
    // The painter must let go of the image before it is saved.
    painter.end();
    QDir().mkpath(folder);
    const QString path = folder + "big.jpg";
    image.save(path, "JPG", 90);
    return path;
}

int topRows(TFrmMain &main)
{
    // Without a proxy the count is 0, so settled() stays false for the row counts used here and
    // the wait goes on.
    TTreeRootProxy *proxy = main.TreeProxy();
    return proxy ? proxy->rowCount(proxy->TopNode()) : 0;
}

// The tree holds the expected rows and has taken in every listing.
bool settled(TFrmMain &main, int rows)
{
    return main.TreeModel() && !main.TreeModel()->isBusy() && topRows(main) == rows;
}

struct Figure {
    qint64 ms = 0;
    qint64 blocked = 0;
};

enum Step { Show, Unchanged, Changed, OpenFolder, ScrollEnd, ScrollSteps, StepCount };

const char *const StepNames[StepCount] = {
    "show the tree",
    "refresh, nothing changed",
    "refresh, 1,000 gone and 1,000 new",
    "open a sub-folder of as many files",
    "scroll to the last file (+300 ms idle)",
    "scroll through the tree in 50 steps",
};

// The steps that must grow no faster than the number of files; the others'
// growth is shown for information.
bool growthTarget(int step)
{
    return step == Show || step == Changed || step == OpenFolder;
}

bool growthShown(int step)
{
    return growthTarget(step) || step == Unchanged;
}

struct Round {
    int files = 0;
    Figure figures[StepCount];
    bool rowsRight = true;
};

Round measureTree(const QString &home, int files)
{
    Round round;
    round.files = files;
    const QString root = home + QStringLiteral("/%1/kelvo/").arg(files);
    buildInstallation(root, files);
    LoopWatch watch;
    TStartup startup;
    startup.executablePath = root + "bin/Kelvo";
    startup.animateClose = false;
    const auto measure = [&](Step step, const std::function<void()> &action, const std::function<bool()> &done,
                             int limitMs = 20000) {
        watch.start();
        action();
        round.figures[step].ms = runUntil(done, limitMs);
        round.figures[step].blocked = watch.stop();
    };

    // The data folder holds the files and "many".
    const int topCount = files + 1;
    // From the making of the window, which starts the listing; its blocks
    // from the moment it is made (the making itself is the start-up's).
    QElapsedTimer clock;
    clock.start();
    TFrmMain main(std::make_unique<TSession>(startup));
    watch.start();
    main.resize(1200, 800);
    main.show();
    runUntil([&] { return settled(main, topCount); });
    round.figures[Show].ms = clock.elapsed();
    round.figures[Show].blocked = watch.stop();
    round.rowsRight = topRows(main) == topCount;

    measure(Unchanged, [&] { main.RefreshTree(); }, [&] { return settled(main, topCount); });

    // Spread over the folder: every so many files go, as many new ones come after them.
    const int changed = qMin(ChangedFiles, files / 10);
    for (int i = 0; i < files; i += files / changed)
        QFile::remove(root + QStringLiteral("data/申请%1.dda").arg(i, 6, 10, QLatin1Char('0')));
    writeDataFiles(root + "data/", files, changed);
    measure(Changed, [&] { main.RefreshTree(); }, [&] { return settled(main, topCount); });
    round.rowsRight = round.rowsRight && topRows(main) == topCount;

    TTreeRootProxy *proxy = main.TreeProxy();
    const QPersistentModelIndex many = proxy->mapFromSource(main.TreeModel()->index(root + "data/many"));
    measure(
        OpenFolder, [&] { main.STVData->expand(many); },
        [&] { return !main.TreeModel()->isBusy() && proxy->rowCount(many) == files; });
    round.rowsRight = round.rowsRight && proxy->rowCount(many) == files;

    measure(ScrollEnd, [&] { main.STVData->scrollToBottom(); }, [] { return false; }, 300);

    watch.start();
    clock.restart();
    for (int page = 0; page < 50; ++page) {
        main.STVData->verticalScrollBar()->setValue(main.STVData->verticalScrollBar()->maximum() * page / 50);
        main.STVData->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    round.figures[ScrollSteps].ms = clock.elapsed();
    round.figures[ScrollSteps].blocked = watch.stop();
    return round;
}

void printRounds(const std::vector<Round> &rounds)
{
    std::printf("%-40s", "files in the folder");
    for (const Round &round : rounds)
        std::printf("  %14d", round.files);
    std::printf("\n");
    bool rowsRight = true;
    for (const Round &round : rounds)
        rowsRight = rowsRight && round.rowsRight;
    for (int step = 0; step < StepCount; ++step) {
        std::printf("%-40s", StepNames[step]);
        for (const Round &round : rounds)
            std::printf("  %6lld ms %4lld", static_cast<long long>(round.figures[step].ms),
                        static_cast<long long>(round.figures[step].blocked));
        std::printf("\n");
    }
    std::printf("  (each figure: the time, then the longest block of the window, in ms)\n\n");

    for (int step = 0; step < StepCount; ++step) {
        qint64 longest = 0;
        for (const Round &round : rounds)
            longest = qMax(longest, round.figures[step].blocked);
        std::printf("%-40s longest block %4lld ms (target <= %d ms): %s\n", StepNames[step],
                    static_cast<long long>(longest), BlockTargetMs, passOrMiss(longest <= BlockTargetMs));
        if (!growthShown(step))
            continue;
        for (size_t i = 1; i < rounds.size(); ++i) {
            const double before = qMax<qint64>(1, rounds[i - 1].figures[step].ms);
            const double growth = rounds[i].figures[step].ms / before;
            if (growthTarget(step) && rounds[i - 1].files >= GrowthJudgedFrom)
                std::printf("  %6d -> %6d files: %6.1fx (target <= %.0fx): %s\n", rounds[i - 1].files,
                            rounds[i].files, growth, GrowthTarget, passOrMiss(growth <= GrowthTarget));
            else
                std::printf("  %6d -> %6d files: %6.1fx (no target)\n", rounds[i - 1].files, rounds[i].files,
                            growth);
        }
    }
    const Round &largest = rounds.back();
    std::printf("%d files shown in %lld ms (target < %d ms): %s\n", largest.files,
                static_cast<long long>(largest.figures[Show].ms), LargestShownTargetMs,
                passOrMiss(largest.figures[Show].ms < LargestShownTargetMs));
    std::printf("rows as on disk after each step: %s\n", rowsRight ? "yes" : "NO");
}

void measurePicture(const QString &home)
{
    const QString root = home + QStringLiteral("/picture/kelvo/");
    buildInstallation(root, 10);
    const QString picture = writeBigPicture(root + "data/pictures/");
    const QString dataFile = root + "data/withpicture.dda";
    writeBytes(dataFile, TextCodec::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><Session><AdvInfo>"
                                                          "<AdvName>大图</AdvName><AdvPic>%1</AdvPic></AdvInfo>"
                                                          "<CheckDigit>x</CheckDigit></Session>")
                                           .arg(picture)));
    TStartup startup;
    startup.executablePath = root + "bin/Kelvo";
    startup.animateClose = false;
    TFrmMain main(std::make_unique<TSession>(startup));
    main.resize(1200, 800);
    main.show();
    runUntil([&] { return main.TreeModel() && !main.TreeModel()->isBusy(); });

    LoopWatch watch;
    QElapsedTimer clock;
    watch.start();
    clock.start();
    main.Docs().OpenDataFile(dataFile);
    TFrameSelPic *frame = nullptr;
    if (TFrmChild *child = main.Docs().ActiveWindow()) {
        for (QWidget *control : viewControls(child->Panel)) {
            if ((frame = qobject_cast<TFrameSelPic *>(control)))
                break;
        }
    }
    const qint64 opened = clock.elapsed();
    runUntil([&] { return frame && frame->hasPicture(); });
    const qint64 blocked = watch.stop();
    std::printf("open a data file with a 4000 x 3000 JPEG %6lld ms, longest block %lld ms (target <= %d ms): %s\n",
                static_cast<long long>(clock.elapsed()), static_cast<long long>(blocked), BlockTargetMs,
                passOrMiss(blocked <= BlockTargetMs));
    std::printf("  (OpenDataFile itself returned after %lld ms; picture %s)\n", static_cast<long long>(opened),
                frame && frame->hasPicture() ? "shown" : "NOT shown");
    for (TDocument *document : main.Docs().Documents())
        document->SetModified(false);
}

int measure(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("KELVO_REGISTRY_FILE", (home.path() + "/registry.ini").toUtf8());
    qputenv("LANGUAGE", "zh_CN");
    QApplication app(argc, argv);
    Dialogs::setResponder([](const Dialogs::Request &request, QDialog *) {
        std::printf("  (dialog: %s)\n", qPrintable(request.text));
        return Dialogs::Reply();
    });
    std::printf("the data-file tree on the %s platform\n", qPrintable(QGuiApplication::platformName()));
    std::vector<Round> rounds;
    for (const int files : Sizes) {
        rounds.push_back(measureTree(home.path(), files));
        std::fflush(stdout);
    }
    printRounds(rounds);
    measurePicture(home.path());
    return 0;
}

} // namespace

// With --here it measures where it runs; otherwise it runs itself again on
// an X server of its own with a window manager, when there is one.
int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--here") == 0)
        return measure(argc, argv);
    QTemporaryDir scratch;
    {
        QCoreApplication core(argc, argv);
        const VirtualDesktop desktop(scratch.path(), QStringLiteral("1280x1024x24"));
        if (!desktop.display().isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), desktop.display());
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--here")});
            child.waitForFinished(-1);
            return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
        }
        std::printf("not on X (%s): offscreen\n", qPrintable(desktop.problem()));
    }
    return measure(argc, argv);
}
