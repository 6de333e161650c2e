// How long the window stays blocked while the data-file tree lists a folder of
// 10,000 data files, while it is refreshed (unchanged, and after 1,000 files
// went and 1,000 came), while a sub-folder of 10,000 files is opened, while it
// is scrolled, and while a data file whose picture is a 4000 x 3000 JPEG is
// opened. A 10 ms timer measures the gaps of the event loop; the target is no
// stretch longer than 100 ms.
#include "ControlTag.h"
#include "Dialogs.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TDocPanel.h"
#include "TFileTreeModel.h"
#include "TFrameSelPic.h"
#include "TFrmMain.h"
#include "TTreeRootProxy.h"
#include "TextCodec.h"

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
#include <cstdio>
#include <functional>

namespace {

// Sets the size of both large folders and the row counts waited for below: the top folder settles
// at FileCount plus three rows, "many" at exactly FileCount.
constexpr int FileCount = 10000;
constexpr int TargetMs = 100;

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
qint64 runUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    // The condition is tested before each pass, so a state already reached returns at once. Each
    // pass handles pending events for at most about 5 ms, which keeps the test frequent, but one
    // slow handler still runs to its end and shows up in LoopWatch.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.elapsed();
}

void report(const char *what, qint64 ms, qint64 blocked)
{
    // The verdict rests on the longest block alone. A step that takes 900 ms in total with a
    // longest block of 40 ms is "met".
    std::printf("%-44s %7lld ms   longest block %5lld ms  (target <= %d ms: %s)\n", what,
                static_cast<long long>(ms), static_cast<long long>(blocked), TargetMs,
                blocked <= TargetMs ? "met" : "MISSED");
    std::fflush(stdout);
}

// The folder must end in a slash, because the file name is appended to it directly.
void writeDataFiles(const QString &folder, int first, int count)
{
    QDir().mkpath(folder);
    for (int i = first; i < first + count; ++i) {
        // Numbers are padded to five digits in base 10, so i = 7 gives 申请00007.dda. The removal
        // loop in main builds its names with the same pattern and must stay in step with it.
        QFile f(folder + QStringLiteral("申请%1.dda").arg(i, 5, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("<?xml version=\"1.0\" encoding=\"GB2312\"?><Session/>");
    }
}

void buildInstallation(const QString &root)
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
    // Ties the tags of view.xml to paths in a data file: tag 104, the selpic control, goes with
    // Session, AdvInfo, AdvPic, which is where main puts the picture's path in withpicture.dda.
    writeBytes(root + "config/dda/dataprint.ini",
               "[data]\r\n101=Session_AdvInfo_AdvName\r\n104=Session_AdvInfo_AdvPic\r\n");
    const QString data = root + "data/";
    QDir().mkpath(data);
    writeDataFiles(data, 0, FileCount);
    writeDataFiles(data + "many/", 0, FileCount);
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
    return main.TreeModel() && !main.TreeModel()->IsBusy() && topRows(main) == rows;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first and therefore destroyed last, after the main window that works inside it. The
    // environment is set before QApplication is constructed, so that what reads it from then on
    // finds the temporary home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("KELVO_REGISTRY_FILE", (home.path() + "/registry.ini").toUtf8());
    qputenv("LANGUAGE", "zh_CN");
    QApplication app(argc, argv);
    // Each request is printed and answered with a default reply, so an unexpected message shows up
    // among the timings.
    Dialogs::setResponder([](const Dialogs::Request &request, QDialog *) {
        std::printf("  (dialog: %s)\n", qPrintable(request.text));
        return Dialogs::Reply();
    });

    const QString root = home.path() + "/kelvo/";
    QElapsedTimer clock;
    clock.start();
    buildInstallation(root);
    const QString picture = writeBigPicture(root + "data/pictures/");
    const QString dataFile = root + "data/withpicture.dda";
    writeBytes(dataFile, TextCodec::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><Session><AdvInfo>"
                                                          "<AdvName>大图</AdvName><AdvPic>%1</AdvPic></AdvInfo>"
                                                          "<CheckDigit>x</CheckDigit></Session>")
                                           .arg(picture)));
    std::printf("installation with 2 x %d data files and a 4000 x 3000 picture made in %lld ms\n", FileCount,
                static_cast<long long>(clock.elapsed()));

    LoopWatch watch;
    TStartup startup;
    startup.executablePath = root + "bin/Kelvo";
    startup.animateClose = false;

    // The data folder holds the files, "pictures", "many" and the picture's data file.
    const int topCount = FileCount + 3;
    // The watch starts before the window is constructed. No timer event is handled during the
    // constructor, so its whole duration counts as part of one block, whereas the time reported by
    // runUntil begins after show().
    watch.start();
    clock.restart();
    TFrmMain main(startup);
    const qint64 built = clock.elapsed();
    main.resize(1200, 800);
    main.show();
    const qint64 shown = runUntil([&] { return settled(main, topCount); });
    report("show the tree (10,000 files)", shown, watch.stop());
    std::printf("  (main window built in %lld ms; rows under the top node: %d)\n", static_cast<long long>(built),
                topRows(main));

    watch.start();
    main.RefreshTree();
    const qint64 refreshed = runUntil([&] { return settled(main, topCount); });
    report("refresh the tree (nothing changed)", refreshed, watch.stop());

    // Removes every tenth file, 0, 10 and so on to 9990, which makes 1,000. The next call adds
    // 10000 to 10999, so the expected number of rows stays at 10,003.
    for (int i = 0; i < FileCount; i += 10)
        QFile::remove(root + QStringLiteral("data/申请%1.dda").arg(i, 5, 10, QLatin1Char('0')));
    writeDataFiles(root + "data/", FileCount, FileCount / 10);
    watch.start();
    main.RefreshTree();
    const qint64 changed = runUntil([&] { return settled(main, topCount); });
    report("refresh the tree (1,000 gone, 1,000 new)", changed, watch.stop());
    std::printf("  (rows under the top node: %d)\n", topRows(main));

    TTreeRootProxy *proxy = main.TreeProxy();
    // A persistent index follows its row while the models insert or move others, so it can still
    // be asked for its row count after the listing. The folder "many" was not touched by the
    // changes above.
    const QPersistentModelIndex many = proxy->mapFromSource(main.TreeModel()->index(root + "data/many"));
    watch.start();
    main.STVData->expand(many);
    const qint64 expanded = runUntil([&] { return !main.TreeModel()->IsBusy() && proxy->rowCount(many) == FileCount; });
    report("open a folder of 10,000 files", expanded, watch.stop());

    watch.start();
    main.STVData->scrollToBottom();
    // The condition never holds, so this simply runs the loop for 300 ms and catches work set off
    // by the scrolling. The reported duration includes that time.
    const qint64 scrolled = runUntil([] { return false; }, 300);
    report("scroll to the last file (+300 ms idle)", scrolled, watch.stop());

    watch.start();
    clock.restart();
    for (int page = 0; page < 50; ++page) {
        // The maximum is read afresh at each step. The positions run from 0 to 98 percent of it,
        // as page 49 gives 49/50.
        main.STVData->verticalScrollBar()->setValue(main.STVData->verticalScrollBar()->maximum() * page / 50);
        // repaint() draws at once, where update() could merge several steps into one paint. The
        // processEvents() after it lets the watch tick, so a gap covers about one step and not the
        // whole loop.
        main.STVData->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    report("scroll through the tree in 50 steps", clock.elapsed(), watch.stop());

    watch.start();
    clock.restart();
    main.Docs().OpenDataFile(dataFile);
    TFrameSelPic *frame = nullptr;
    if (TFrmChild *child = main.Docs().ActiveWindow()) {
        for (QWidget *control : viewControls(child->Panel)) {
            // The cast gives null for other kinds of control, so frame stays null unless a picture
            // frame is found; the first one ends the search.
            if ((frame = qobject_cast<TFrameSelPic *>(control)))
                break;
        }
    }
    // Taken before the wait for the picture, to tell the time of the call itself from the time
    // until the picture is in the frame.
    const qint64 opened = clock.elapsed();
    runUntil([&] { return frame && frame->hasPicture(); });
    report("open a data file with a 4000 x 3000 JPEG", clock.elapsed(), watch.stop());
    std::printf("  (OpenDataFile itself returned after %lld ms; picture %s)\n", static_cast<long long>(opened),
                frame && frame->hasPicture() ? "shown" : "NOT shown");
    for (TDocument *document : main.Docs().Documents())
        document->SetModified(false);
    return 0;
}
