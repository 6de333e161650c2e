// Builds views of 150 and 1500 controls from generated templates and reads a
// data file into them, against QUiLoader loading an equivalent .ui file (the
// same widgets at the same places with the same values), in one run; offscreen
// and then on X with a window manager.
#include "DataFile.h"
#include "TViewBinding.h"
#include "DateText.h"
#include "Dialogs.h"
#include "LoadView.h"
#include "TFrameSelPic.h"
#include "TextCodec.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUiLoader>
#include <QWidget>
#include <QProcess>
#include "VirtualDesktop.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Compares two ways of building the same view by driving both from one generated form. makeForm
// lays out the fields, then writeTemplate and writeUi write that form as a template with its data
// file and as a .ui file, so a change to a field's place or value must reach both. measure builds
// the two in turn through timeOnce and keeps medians. measureWrite reloads the files measure left
// behind, so it has to run after it with the same number of controls. measureHere prints the
// results, and main repeats them in a child process on X.
constexpr int kPageHeight = 903;
constexpr int kPageWidth = 640;
constexpr int kFieldsPerPage = 49;

// A new kind needs a place in kindOf's cycle and a case in makeForm, typeName and writeUi, or its
// fields come out without a value or a type.
enum class Kind { Edit, Memo, CheckBox, ComboBox, Date };

// A realistic mix: mostly edits, then check boxes, combo boxes, memos, dates.
Kind kindOf(int i)
{
    static const Kind cycle[] = {Kind::Edit, Kind::CheckBox, Kind::Edit, Kind::ComboBox, Kind::Edit,
                                 Kind::Memo, Kind::Edit, Kind::CheckBox, Kind::Date, Kind::Edit};
    return cycle[i % 10];
}

// One input control, placed in the coordinates of the whole view and not of its page: the first
// field of the second page has top 923 (903 + 20).
struct Field {
    Kind kind;
    int tag;
    int left, top, width, height;
    // The text as the data file holds it, before escaping; a memo's line ends are \r\n here.
    QString value;
};

// The fields stand in page order, which writeTemplate relies on when it deals them out to the
// pages.
struct Form {
    int pages = 0;
    std::vector<Field> fields;
};

// Lays out the view so that pages and fields together come to the number of controls asked for, at
// 49 fields a page in two columns.
Form makeForm(int controls)
{
    Form form;
    // A page counts as a control too, so a full page makes 50, and the division rounds up: 150
    // controls give 199 / 50 = 3 pages and 147 fields, 1500 give 30 pages and 1470 fields.
    form.pages = std::max(1, (controls + kFieldsPerPage) / (kFieldsPerPage + 1));
    const int fields = controls - form.pages;
    const QString date = DateText::toText(QDate(2024, 5, 17));
    for (int i = 0; i < fields; ++i) {
        const int page = i / kFieldsPerPage;
        const int slot = i % kFieldsPerPage;
        Field f;
        f.kind = kindOf(i);
        // Tags are unique over the whole view and start well above the page tags, which count from
        // 1; they also name the controls and the data elements.
        f.tag = 1001 + i;
        // Field 52, for example, is slot 3 of the second page: left 20 + 310 = 330, top 903 + 20 +
        // 35 = 958. The last slot, 48, starts 860 below its page's top, so even a memo ends at
        // 892, inside the 903 of the page.
        f.left = 20 + (slot % 2) * 310;
        f.top = page * kPageHeight + 20 + (slot / 2) * 35;
        f.width = 290;
        // Rows are 35 apart, so a memo's 32 still leaves a gap to the field below.
        f.height = f.kind == Kind::Memo ? 32 : 21;
        switch (f.kind) {
        case Kind::Edit: f.value = QStringLiteral("北京市海淀区%1号").arg(i); break;
        case Kind::Memo: f.value = QStringLiteral("第一行%1\r\n第二行").arg(i); break;
        case Kind::CheckBox: f.value = QStringLiteral("证明文件%1").arg(i); break;
        case Kind::ComboBox: f.value = QStringLiteral("声"); break;
        case Kind::Date: f.value = date; break;
        }
        form.fields.push_back(f);
    }
    return form;
}

QString typeName(Kind kind)
{
    switch (kind) {
    case Kind::Edit: return QStringLiteral("edit");
    case Kind::Memo: return QStringLiteral("memo");
    case Kind::CheckBox: return QStringLiteral("checkbox");
    case Kind::ComboBox: return QStringLiteral("combobox");
    case Kind::Date: return QStringLiteral("datetimepicker");
    }
    return QString();
}

QString escaped(const QString &text)
{
    // Markup is escaped first; the other way round, the ampersand of &#13; would itself be
    // escaped. The line ends go in as character references because an XML parser turns a raw \r\n
    // into \n, and into spaces inside an attribute.
    return text.toHtmlEscaped().replace(QLatin1String("\r"), QLatin1String("&#13;"))
        .replace(QLatin1String("\n"), QLatin1String("&#10;"));
}

// Ends the whole program when the file can't be opened or is written short, so callers go on
// without checking and no timing is taken on incomplete input.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Writes three files that belong together: view.xml with the controls, dataprint.ini tying each
// tag to a path in the data, and data.dda with the values at those paths.
void writeTemplate(const Form &form, const QString &folder)
{
    QString xml = QStringLiteral("<form><view>");
    QString map = QStringLiteral("[data]\r\n");
    QString data = QStringLiteral("<Session>");
    // Runs on across the pages and is not reset: each page takes up where the one before stopped.
    size_t next = 0;
    for (int p = 0; p < form.pages; ++p) {
        xml += QStringLiteral("<page type=\"page\" name=\"P%1\" tag=\"%1\" left=\"0\" top=\"%2\" width=\"%3\" "
                              "height=\"%4\" bg=\"page.jpg\">")
                   .arg(p + 1)
                   .arg(p * kPageHeight)
                   .arg(kPageWidth)
                   .arg(kPageHeight);
        data += QStringLiteral("<G%1>").arg(p + 1);
        // A page's fields end at the first one whose top lies beyond the page's lower edge. Field
        // 49, at 923, is not below 903 and so waits for the second page.
        for (; next < form.fields.size() && form.fields[next].top < (p + 1) * kPageHeight; ++next) {
            const Field &f = form.fields[next];
            xml += QStringLiteral("<f type=\"%1\" name=\"F%2\" tag=\"%2\" left=\"%3\" top=\"%4\" width=\"%5\" height=\"%6\"")
                       .arg(typeName(f.kind))
                       .arg(f.tag)
                       .arg(f.left)
                       .arg(f.top)
                       .arg(f.width)
                       .arg(f.height);
            if (f.kind == Kind::CheckBox)
                xml += QStringLiteral(" defaultvalue=\"%1\"").arg(escaped(f.value));
            // The template selects the first item, while the data file's value is the second, so
            // loading the data has to change the selection; writeUi sets index 1 directly.
            if (f.kind == Kind::ComboBox)
                xml += QStringLiteral(" itemindex=\"0\" items=\"kinds\"");
            xml += QStringLiteral("/>");
            // The path spells out the nesting of the data elements: tag 1050, the first on page 2,
            // gives 1050=Session_G2_F1050, matching the F1050 inside G2 inside Session written on
            // the next line.
            map += QStringLiteral("%1=Session_G%2_F%1\r\n").arg(f.tag).arg(p + 1);
            data += QStringLiteral("<F%1>%2</F%1>").arg(f.tag).arg(escaped(f.value));
        }
        xml += QStringLiteral("</page>");
        data += QStringLiteral("</G%1>").arg(p + 1);
    }
    xml += QStringLiteral("</view><data><list type=\"kinds\"><i>视</i><i>声</i><i>文</i></list></data></form>");
    data += QStringLiteral("</Session>");
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";
    writeFile(folder + QStringLiteral("/view.xml"), declaration + TextCodec::encode(xml));
    writeFile(folder + QStringLiteral("/dataprint.ini"), TextCodec::encode(map));
    writeFile(folder + QStringLiteral("/data.dda"), declaration + TextCodec::encode(data));
}

QString uiProperty(const QString &name, const QString &valueXml)
{
    return QStringLiteral("<property name=\"%1\">%2</property>").arg(name, valueXml);
}

QString uiGeometry(int x, int y, int w, int h)
{
    return uiProperty(QStringLiteral("geometry"),
                      QStringLiteral("<rect><x>%1</x><y>%2</y><width>%3</width><height>%4</height></rect>")
                          .arg(x)
                          .arg(y)
                          .arg(w)
                          .arg(h));
}

QString uiString(const QString &text)
{
    return QStringLiteral("<string>%1</string>").arg(escaped(text));
}

// The same widgets, places and values as the template with its data file.
void writeUi(const Form &form, const QString &folder)
{
    QString ui = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>View</class>"
                                "<widget class=\"QWidget\" name=\"View\">%1")
                     .arg(uiGeometry(0, 0, kPageWidth, form.pages * kPageHeight));
    // The .ui file names the picture by its full path, the template by its bare file name; both
    // mean the one that writePagePicture puts in this folder.
    const QString picture = folder + QStringLiteral("/page.jpg");
    for (int p = 0; p < form.pages; ++p) {
        // Page labels are siblings of the fields, not their parents, so the fields keep their
        // whole-view coordinates. All labels are written before the fields, since later siblings
        // are stacked on top and a label would otherwise cover its fields.
        ui += QStringLiteral("<widget class=\"QLabel\" name=\"P%1\">").arg(p + 1)
            + uiGeometry(0, p * kPageHeight, kPageWidth, kPageHeight)
            + uiProperty(QStringLiteral("pixmap"), QStringLiteral("<pixmap>%1</pixmap>").arg(picture))
            + uiProperty(QStringLiteral("scaledContents"), QStringLiteral("<bool>true</bool>"))
            + QStringLiteral("</widget>");
    }
    for (const Field &f : form.fields) {
        // The window carries the view's font, as a document window does; both sides inherit it.
        QString body = uiGeometry(f.left, f.top, f.width, f.height);
        QString cls;
        switch (f.kind) {
        case Kind::Edit:
            cls = QStringLiteral("QLineEdit");
            body += uiProperty(QStringLiteral("text"), uiString(f.value));
            break;
        case Kind::Memo:
            cls = QStringLiteral("QPlainTextEdit");
            // A form's memo always shows both its scroll bars.
            body += uiProperty(QStringLiteral("plainText"), uiString(QString(f.value).remove(QLatin1Char('\r'))))
                + uiProperty(QStringLiteral("horizontalScrollBarPolicy"), QStringLiteral("<enum>Qt::ScrollBarAlwaysOn</enum>"))
                + uiProperty(QStringLiteral("verticalScrollBarPolicy"), QStringLiteral("<enum>Qt::ScrollBarAlwaysOn</enum>"))
                + uiProperty(QStringLiteral("tabChangesFocus"), QStringLiteral("<bool>true</bool>"));
            break;
        case Kind::CheckBox:
            cls = QStringLiteral("QCheckBox");
            body += uiProperty(QStringLiteral("text"), uiString(f.value))
                + uiProperty(QStringLiteral("checked"), QStringLiteral("<bool>true</bool>"))
                + uiProperty(QStringLiteral("autoFillBackground"), QStringLiteral("<bool>true</bool>"));
            break;
        case Kind::ComboBox:
            cls = QStringLiteral("QComboBox");
            body += uiProperty(QStringLiteral("editable"), QStringLiteral("<bool>true</bool>"));
            for (const char *item : {"视", "声", "文"})
                body += QStringLiteral("<item>%1</item>").arg(uiProperty(QStringLiteral("text"), uiString(QString::fromUtf8(item))));
            // Index 1 is the item that makeForm gives as the combo box's value; the two must
            // change together.
            body += uiProperty(QStringLiteral("currentIndex"), QStringLiteral("<number>1</number>"));
            break;
        case Kind::Date:
            cls = QStringLiteral("QDateEdit");
            // Repeats by hand the date makeForm uses, 17 May 2024, and must be kept in step with
            // it.
            body += uiProperty(QStringLiteral("calendarPopup"), QStringLiteral("<bool>true</bool>"))
                + uiProperty(QStringLiteral("date"), QStringLiteral("<date><year>2024</year><month>5</month><day>17</day></date>"));
            break;
        }
        // The body is put in last, so that a percent sign followed by a digit in a value could not
        // be taken for a placeholder by a later arg call.
        ui += QStringLiteral("<widget class=\"%1\" name=\"F%2\">%3</widget>").arg(cls).arg(f.tag).arg(body);
    }
    ui += QStringLiteral("</widget><resources/><connections/></ui>");
    writeFile(folder + QStringLiteral("/view.ui"), ui.toUtf8());
}

void writePagePicture(const QString &folder)
{
    // Drawn at exactly the page's size, so neither side has to scale it when it is shown at that
    // size.
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 40; y < kPageHeight; y += 35)
        painter.drawLine(10, y, kPageWidth - 10, y);
    painter.end();
    image.save(folder + QStringLiteral("/page.jpg"), "JPG");
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle pair, {1, 3,
// 5, 7} giving 4. At least one value is required.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Counts the time of all the process's threads since it started, so a single reading says little
// and callers subtract two.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Sample {
    double wall;
    double cpu;   // processor time of the whole process: steadier on a busy machine
};

// One build shown in a visible document-like window, until laid out and painted.
Sample timeOnce(const std::function<void(QWidget *panel)> &build)
{
    QWidget window;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    window.setFont(font);
    window.resize(900, 700);
    auto *panel = new QWidget(&window);
    panel->setAutoFillBackground(true);
    // The empty window is shown and its events handled before the clocks start, so its own cost
    // stays out of the sample.
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    const double cpu = processCpuMs();
    timer.start();
    build(panel);
    // Layout and painting happen in events posted during the build; without this call they would
    // be left out of the time.
    QCoreApplication::processEvents();
    // Both clocks are read before the window is destroyed, so taking the controls down is not
    // counted.
    return {timer.nsecsElapsed() / 1e6, processCpuMs() - cpu};
}

// Medians over the runs, in milliseconds: wall time first, then processor time.
struct Result {
    double engine;
    double uiLoader;
    double engineCpu;
    double uiLoaderCpu;
};

// Writes the input files once for this size, then times both sides on them. The folder is left in
// place for measureWrite.
Result measure(int controls, int runs, const QString &root)
{
    const QString folder = root + QStringLiteral("/n%1").arg(controls);
    QDir().mkpath(folder);
    writePagePicture(folder);
    const Form form = makeForm(controls);
    writeTemplate(form, folder);
    writeUi(form, folder);

    const QString templatePath = folder + QStringLiteral("/view.xml");
    const QString iniPath = folder + QStringLiteral("/dataprint.ini");
    const QString dataPath = folder + QStringLiteral("/data.dda");
    const QString uiPath = folder + QStringLiteral("/view.ui");
    QUiLoader loader;

    // Loading the data comes second because the binding fills controls that LoadView has to create
    // first. The .ui file carries its values itself, so both sides end with a filled view.
    auto engine = [&](QWidget *panel) {
        LoadView(templatePath, panel);
        TViewBinding::forPanel(panel)->loadFrom(iniPath, dataPath);
    };
    auto uiLoader = [&](QWidget *panel) {
        QFile file(uiPath);
        file.open(QIODevice::ReadOnly);
        QWidget *view = loader.load(&file, panel);
        panel->resize(view->size());
        // A widget added to a parent that is already visible stays hidden until it is shown;
        // without this its painting would not be measured.
        view->show();
    };
    // One warm-up each: plugins, fonts and styles are loaded once per process.
    timeOnce(engine);
    timeOnce(uiLoader);
    std::vector<double> e, u, ec, uc;
    // The two sides take turns within each run, so a machine that slows down or speeds up
    // meanwhile affects both alike.
    for (int i = 0; i < runs; ++i) {
        const Sample a = timeOnce(engine);
        const Sample b = timeOnce(uiLoader);
        e.push_back(a.wall);
        ec.push_back(a.cpu);
        u.push_back(b.wall);
        uc.push_back(b.cpu);
    }
    return {median(e), median(u), median(ec), median(uc)};
}

// Times saving alone: the view is loaded once, outside the clock and in a window never shown, and
// each run writes saved.dda again.
double measureWrite(int controls, int runs, const QString &root)
{
    const QString folder = root + QStringLiteral("/n%1").arg(controls);
    QWidget window;
    auto *panel = new QWidget(&window);
    LoadView(folder + QStringLiteral("/view.xml"), panel);
    TViewBinding::forPanel(panel)->loadFrom(folder + QStringLiteral("/dataprint.ini"), folder + QStringLiteral("/data.dda"));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        TViewBinding::forPanel(panel)->saveTo(folder + QStringLiteral("/dataprint.ini"), folder + QStringLiteral("/saved.dda"));
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Choosing a 4000 x 3000 JPEG in the picture frame: how long until it is in,
// and the longest time the window went without handling a 5 ms timer.
void measurePicture(const QString &root)
{
    const QString path = root + QStringLiteral("/huge.jpg");
    // A photograph-like picture: gradients and detail, so the decoder has real work.
    QImage image(4000, 3000, QImage::Format_RGB32);
    // Red and green rise across and down the picture, x = 2000 giving 127, and the blue pattern
    // changes from pixel to pixel: x = 5, y = 3 gives 6 * 7 = 42.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 255) / image.width(), (y * 255) / image.height(), ((x ^ y) * 7) & 0xff);
    }
    image.save(path, "JPG", 90);

    // Answers the file dialog in place of a user. The function holds a reference to the local
    // path, so it has to be taken out again before this one returns.
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *) {
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::OpenFile)
            reply.path = path;
        return reply;
    });
    QWidget window;
    auto *frame = new TFrameSelPic(&window);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer gap;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // Each tick records the time since the last one. A window that is never held up therefore
    // still shows about 5 ms, the timer's interval.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    ticker.start();
    QElapsedTimer total;
    total.start();
    // Has to start before the click, since the first tick can come as soon as events are handled
    // and reads this clock.
    gap.start();
    frame->SpeedButton1Click();
    const double chosen = total.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    // Covers the stretch since the last tick. If the click handled no events at all, no tick came
    // during it, and the stall shows only here or in the tick just delivered.
    longest = std::max(longest, gap.nsecsElapsed() / 1e6);
    ticker.stop();
    Dialogs::setResponder({});
    std::printf("picture 4000x3000: in place after %.0f ms, longest stall of the window %.0f ms (target <= 100): %s\n",
                chosen, longest, longest <= 100 ? "PASS" : "MISS");
}

const char *passOrMiss(bool pass)
{
    return pass ? "PASS" : "MISS";
}

// Runs all the measurements on the current platform. The application object lives only as long as
// this call, which lets main create another one afterwards.
int measureHere(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("on the %s platform\n", qPrintable(QGuiApplication::platformName()));
    QTemporaryDir root;
    const Result small = measure(150, 15, root.path());
    const Result large = measure(1500, 7, root.path());
    std::printf("controls  engine ms  QUiLoader ms  ratio (target <= 1.0)   processor time: engine  QUiLoader  ratio\n");
    for (const auto &[n, r] : {std::pair<int, Result>{150, small}, std::pair<int, Result>{1500, large}})
        std::printf("%8d  %9.1f  %12.1f  %5.2f %s                            %6.1f  %9.1f  %5.2f\n", n, r.engine,
                    r.uiLoader, r.engine / r.uiLoader, passOrMiss(r.engine <= r.uiLoader), r.engineCpu,
                    r.uiLoaderCpu, r.engineCpu / r.uiLoaderCpu);
    // Ten times the controls should cost about ten times the time; 12 leaves some room. For
    // instance, 20 ms growing to 230 ms is 11.5x and passes.
    const double growth = large.engine / small.engine;
    std::printf("growth 150 -> 1500: engine %.1fx (target <= 12x): %s, QUiLoader %.1fx; processor time: engine %.1fx, "
                "QUiLoader %.1fx\n",
                growth, passOrMiss(growth <= 12), large.uiLoader / small.uiLoader, large.engineCpu / small.engineCpu,
                large.uiLoaderCpu / small.uiLoaderCpu);
    std::printf("WriteDataFile, 150 controls: %.2f ms (median)\n", measureWrite(150, 21, root.path()));
    measurePicture(root.path());
    std::printf("\n");
    // Empties the buffer before main starts the child, which writes to the same output; otherwise
    // its lines could come out ahead of these when the output is a file or a pipe.
    std::fflush(stdout);
    // A missed target shows in the printed text and not in the exit code.
    return 0;
}

} // namespace

// Measures on the platform it runs on (offscreen under make bench), then
// runs itself again with --here on an X server of its own with a window
// manager, as a user meets the views, when both are installed.
int main(int argc, char **argv)
{
    // Checked before anything else, so the child measures and returns without starting a child of
    // its own.
    if (argc > 1 && qstrcmp(argv[1], "--here") == 0)
        return measureHere(argc, argv);
    const int here = measureHere(argc, argv);
    QTemporaryDir scratch;
    // Takes the place of the QApplication that ended with measureHere, as only one may exist at a
    // time; applicationFilePath below needs it. The desktop is declared after it and the folder,
    // and so is destroyed before them.
    QCoreApplication core(argc, argv);
    const VirtualDesktop desktop(scratch.path(), QStringLiteral("1280x1024x24"));
    // Having no X server is not a failure: the reason is printed and the first run's result
    // stands.
    if (desktop.display().isEmpty()) {
        std::printf("not measured on X: %s\n", qPrintable(desktop.problem()));
        return here;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces a platform setting inherited from the caller, such as offscreen, which would keep
    // the child off the new display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), desktop.display());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--here")});
    // Waits without a limit, because the default of 30 seconds could end the wait in the middle of
    // the measurements.
    child.waitForFinished(-1);
    // A crashed child has no meaningful exit code, so it is reported as 1.
    return here != 0 || child.exitStatus() != QProcess::NormalExit ? 1 : child.exitCode();
}
