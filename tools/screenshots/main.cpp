// kelvo_screenshots --forms <forms-out> --install <install> --program <Kelvo> --printer <KelvoPrt> --out <folder>
//
// Makes the pictures of the user manual from the real windows of this build:
// lays out a throw-away installation from the generated form kinds and the
// installation data, builds the main window and the dialogs offscreen, and
// saves each as a PNG in the output folder. Nothing is shown and nothing of
// the user's is read or written.
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FolderCopy.h"
#include "IniFile.h"
#include "AppIcon.h"
#include "TAppStyle.h"
#include "TDocManager.h"
#include "TDocPanel.h"
#include "TDocument.h"
#include "TFileTreeModel.h"
#include "TFrameSelPic.h"
#include "TFrmAbout.h"
#include "TFrmChild.h"
#include "TFrmExport.h"
#include "TFrmMail.h"
#include "TFrmMain.h"
#include "TSession.h"
#include "TFrmOptions.h"
#include "TFrmSplash.h"
#include "TFrmViewLog.h"
#include "TFrmWeb.h"
#ifdef KELVO_HAVE_UPDATER
#include "TForm1.h"
#include "TfrmMsg.h"
#endif
#include "TFrmOutputSetup.h"
#include "TRvOptions.h"
#include "TSysLog.h"
#include "TTreeRootProxy.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Drives the program's own windows through a fixed script and stores a picture at each stop.
// main() prepares the environment before Qt starts, reads five required paths into Options and
// hands them to run(). run() fills a temporary folder, opens one main window on it and takes each
// picture through a single Shooter, which remembers failures and so decides the exit code. Order
// matters: the drug sample is filled and saved in the window first, because the print step later
// reads that file from disk. Modal dialogs are pictured from inside the dialog responder, while
// the action that opened them is still running.
struct Options {
    QString forms;
    QString install;
    // Used for the about window alone; the temporary installation holds an empty bin/Kelvo
    // instead.
    QString program;
    QString printer;
    QString out;
};

// Delivers pending events until at least ms milliseconds have passed, so that queued layouts,
// repaints and timers take effect before a picture. The loop tests the clock last, so even
// settle(0) makes one pass. It keeps polling when no events are waiting.
void settle(int ms = 30)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
}

// The windows use the faces the program itself sets up.
void useProgramLook()
{
    // Both names of the font lead to the same face, so a window asking for either gets the same
    // glyphs.
    const QString song = QStringLiteral("AR PL UMing CN");
    QFont::insertSubstitution(QStringLiteral("宋体"), song);
    QFont::insertSubstitution(QStringLiteral("SimSun"), song);
    QApplication::setStyle(new TAppStyle);
    QFont font = QApplication::font();
    font.setFamilies({song});
    // A size in pixels does not depend on the screen's resolution, and without antialiasing the
    // glyph edges stay hard, so text comes out the same size on each machine.
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(font);
}

// Writes pictures into one folder and keeps the tally. A failure is remembered for good but stops
// nothing: later pictures are still attempted, and failed() reports at the end.
class Shooter {
public:
    explicit Shooter(const QString &out) : m_out(out) { QDir().mkpath(out); }

    // grab() paints the widget and its children, not the screen, so window frames and separate
    // popups are missing from the result. menuPicture() therefore joins its two menus itself.
    bool save(QWidget *widget, const QString &name)
    {
        settle();
        return savePixmap(widget->grab(), name);
    }

    bool savePixmap(const QPixmap &picture, const QString &name)
    {
        const QString path = m_out + QLatin1Char('/') + name + QStringLiteral(".png");
        // A null picture, as from a widget without size, counts as a failed write. An existing
        // file of the same name is overwritten.
        if (picture.isNull() || !picture.save(path, "PNG")) {
            std::fprintf(stderr, "kelvo_screenshots: cannot write %s\n", qPrintable(path));
            m_failed = true;
            return false;
        }
        ++m_written;
        return true;
    }
    // A picture made elsewhere, taken as it is.
    void copy(const QString &file, const QString &name)
    {
        const QString path = m_out + QLatin1Char('/') + name + QStringLiteral(".png");
        // QFile::copy() refuses to replace an existing file, so a picture from an earlier run has
        // to go first.
        QFile::remove(path);
        if (QFile::copy(file, path))
            ++m_written;
        else
            fail();
    }
    // For steps that break off before they have a picture to save.
    void fail() { m_failed = true; }
    // A run that wrote nothing counts as failed too, even if no step reported an error.
    bool failed() const { return m_failed || m_written == 0; }

private:
    QString m_out;
    int m_written = 0;
    bool m_failed = false;
};

// A throw-away installation with the shipped kinds, samples and configuration,
// and standing details of a made-up applicant.
QString layOutInstallation(const QTemporaryDir &dir, const Options &options)
{
    // The root ends in a slash, and the callers append relative paths straight to it.
    const QString root = dir.path() + QStringLiteral("/kelvo/");
    for (const char *folder : {"bin", "config", "help", "data", "update"})
        QDir().mkpath(root + QLatin1String(folder));
    FolderCopy::copyTree(options.forms + QStringLiteral("/config"), root + QStringLiteral("config"));
    FolderCopy::copyTree(options.forms + QStringLiteral("/data"), root + QStringLiteral("data"));
    FolderCopy::copyTree(options.install + QStringLiteral("/help"), root + QStringLiteral("help"));
    QFile::copy(options.install + QStringLiteral("/config/config.ini"), root + QStringLiteral("config/config.ini"));
    // The copy takes over the permissions of its source, which may be read-only; the details below
    // have to be written into it.
    QFile::setPermissions(root + QStringLiteral("config/config.ini"), QFile::ReadOwner | QFile::WriteOwner);
    // Creates an empty file at the path that run() names as the program's executable. The
    // temporary QFile closes it at the end of the statement.
    QFile(root + QStringLiteral("bin/Kelvo")).open(QIODevice::WriteOnly);

    // An address book with a made-up authority.
    QFile::copy(options.install + QStringLiteral("/bin/send.ini"), root + QStringLiteral("bin/send.ini"));
    QFile::setPermissions(root + QStringLiteral("bin/send.ini"), QFile::ReadOwner | QFile::WriteOwner);
    IniFile book(root + QStringLiteral("bin/send.ini"));
    // Entries are numbered from 1, so count=1 goes with host1 here and with email1 below.
    book.writeString(QStringLiteral("web"), QStringLiteral("count"), QStringLiteral("1"));
    book.writeString(QStringLiteral("web"), QStringLiteral("host1"), QStringLiteral("http://review.example.cn/"));
    book.writeString(QStringLiteral("email"), QStringLiteral("count"), QStringLiteral("1"));
    book.writeString(QStringLiteral("email"), QStringLiteral("email1"), QStringLiteral("review@example.cn"));

    IniFile config(root + QStringLiteral("config/config.ini"));
    const QList<std::pair<QString, QString>> details = {
        {"OwnerName1", "北京某某制药有限公司"}, {"OwnerName2", "北京某某制药有限公司"},
        {"OwnerLawPerson", "张明"}, {"OwnerAddress", "北京市海淀区某某路 1 号"},
        {"OwnerZipCode", "100080"}, {"OwnerPhone", "01062345678"}, {"OwnerEmail", "ad@example.cn"},
        {"OwnerFax", "01062345679"}, {"UnitName1", "北京某某广告有限公司"}, {"UnitName2", "北京某某广告有限公司"},
        {"UnitLawPerson", "李华"}, {"UnitAddress", "北京市朝阳区某某街 8 号"}, {"UnitZipCode", "100020"},
        {"UnitPhone", "01085551234"}, {"UnitEmail", "shenqing@example.cn"}, {"UnitFax", "01085551235"},
        {"UnitWorkPerson", "王小明"},
    };
    // Takes two steps: the value stored under a name such as OwnerFax is itself the key to write.
    // If the configuration held OwnerFax=K, the line written would be K=01062345679. The shipped
    // config.ini must therefore be copied before this loop.
    for (const auto &[mapping, value] : details)
        config.writeString(QStringLiteral("information"),
                           config.readString(QStringLiteral("information"), mapping), value);
    return root;
}

// Waits for the file tree to finish loading, for at most 200 rounds of 10 ms, about two seconds.
// After that it goes on with whatever has been loaded; without a model it does not wait at all.
void waitForTree(TFrmMain &main)
{
    for (int i = 0; i < 200 && main.TreeModel() && main.TreeModel()->isBusy(); ++i)
        settle(10);
    // expandAll() opens the rows that exist at the time, so it comes after the wait.
    if (main.TreeProxy())
        main.STVData->expandAll();
    settle(50);
}

// The sample's picture is named by where the build stages it; the copy here
// takes the picture beside it, and is saved so, as a user would.
void showSamplePicture(TFrmMain &main, TFrmChild *child, const QString &picture)
{
    // No window is active when the sample could not be opened. The caller still takes its picture
    // of the main window.
    if (!child)
        return;
    // Each picture frame of the form gets the same picture.
    for (TFrameSelPic *frame : child->Panel->findChildren<TFrameSelPic *>())
        frame->setPicturePath(picture);
    settle(200);
    // Saving goes to the copy in the temporary folder. Printing and the submission windows are
    // given paths there, not the open document.
    main.FileSave1->trigger();
    settle(50);
}

// y is a scroll bar value; setValue() limits it to the bar's range, so too large a value stops at
// the end of the form.
void scrollTo(TFrmChild *child, int y)
{
    child->ScrollBox1->verticalScrollBar()->setValue(y);
    settle();
}

#ifdef KELVO_HAVE_UPDATER
// The updater's window and its prompt, with a made-up update server.
void updaterPictures(Shooter &shoot, const QString &root, const Options &options)
{
    const QString folder = root + QStringLiteral("update/");
    QFile::copy(options.install + QStringLiteral("/update/update.ini"), folder + QStringLiteral("update.ini"));
    // As with config.ini, the copy may have come out read-only, and the server entries are written
    // into it next.
    QFile::setPermissions(folder + QStringLiteral("update.ini"), QFile::ReadOwner | QFile::WriteOwner);
    IniFile settings(folder + QStringLiteral("update.ini"));
    settings.writeString(QStringLiteral("server"), QStringLiteral("count"), QStringLiteral("1"));
    settings.writeString(QStringLiteral("server"), QStringLiteral("server1"), QStringLiteral("http://update.example.cn"));
    settings.writeString(QStringLiteral("server"), QStringLiteral("path1"), QStringLiteral("/kelvo/"));
    settings.writeString(QStringLiteral("server"), QStringLiteral("filename1"), QStringLiteral("RemoteList.ini"));
    TForm1 window(folder + QStringLiteral("update"), false);
    // FormCreate() is called by hand, after the made-up server is in update.ini and before the
    // window is shown.
    window.FormCreate();
    window.show();
    shoot.save(&window, QStringLiteral("update"));
    TfrmMsg prompt(folder);
    prompt.show();
    shoot.save(&prompt, QStringLiteral("update-prompt"));
}
#endif

// File › 新建 as it opens: the menu and its submenu of the kinds, drawn
// where they stand on the screen.
void menuPicture(Shooter &shoot, TFrmMain &main)
{
    QMenu *file = main.MenuFile;
    QMenu *kinds = main.New1;
    // popup() returns at once, where exec() would wait for a choice. At the screen's origin,
    // positions inside the menu are also screen positions, so item.top() can place the submenu
    // directly.
    file->popup(QPoint(0, 0));
    settle(80);
    const QRect item = file->actionGeometry(kinds->menuAction());
    // The submenu overlaps the menu's right edge by 3 pixels; the joined picture below uses the
    // same offset.
    kinds->popup(QPoint(file->width() - 3, item.top()));
    settle(80);
    const QPixmap left = file->grab();
    const QPixmap right = kinds->grab();
    // Large enough for both menus. With a menu of 200 by 180, an item at 20 and a submenu of 150
    // by 300, this gives 197 + 150 = 347 wide and max(180, 320) = 320 high. White fills the
    // corners that neither covers.
    QPixmap both(file->width() - 3 + right.width(), qMax(left.height(), item.top() + right.height()));
    both.fill(Qt::white);
    {
        // The block ends the painter before the pixmap is saved. The submenu is drawn second so
        // that it covers the overlap.
        QPainter painter(&both);
        painter.drawPixmap(0, 0, left);
        painter.drawPixmap(file->width() - 3, item.top(), right);
    }
    kinds->hide();
    file->hide();
    shoot.savePixmap(both, QStringLiteral("menu-new"));
}

// The printed form as the print program renders it (its PDF output), the
// advertisement's page with its continuation reference and the sheet itself.
void printPictures(Shooter &shoot, const QString &root, const Options &options)
{
    const QString bin = root + QStringLiteral("bin/");
    IniFile handOff(bin + QStringLiteral("KelvoPrt.ini"));
    // The print program gets no arguments; the document's path is handed over in KelvoPrt.ini, in
    // the folder it is started in. The file named is the drug sample as run() last saved it, with
    // the overlong text.
    handOff.writeString(QStringLiteral("prtfile"), QStringLiteral("path"), root + QStringLiteral("data/sample-drug.dda"));
    const QString pdf = root + QStringLiteral("print.pdf");
    QProcess print;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment, so that the print program sees it and this process is
    // unchanged.
    environment.insert(QStringLiteral("KELVO_PRINT_PDF"), pdf);
    print.setProcessEnvironment(environment);
    print.setWorkingDirectory(bin);
    print.start(options.printer, {});
    // waitForFinished() is false both when the program could not start and when two minutes have
    // passed. The file is checked as well, since an exit code of 0 does not prove that a PDF was
    // written.
    if (!print.waitForFinished(120000) || print.exitCode() != 0 || !QFileInfo::exists(pdf)) {
        std::fprintf(stderr, "kelvo_screenshots: the print program made no PDF\n");
        shoot.fail();
        return;
    }
    QProcess render;
    // Writes one PNG per page, named page- and the page number, at 60 pixels to the inch.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                              root + QStringLiteral("page")});
    if (!render.waitForFinished(120000) || render.exitCode() != 0) {
        std::fprintf(stderr, "kelvo_screenshots: pdftoppm (poppler-utils) could not render the PDF\n");
        shoot.fail();
        return;
    }
    QStringList pages = QDir(root).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    // Shorter names come first, so page-2.png precedes page-10.png; by name alone page-10.png
    // would lead. The last entry must really be the last page, because it is taken as the
    // continuation sheet.
    std::sort(pages.begin(), pages.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    // With fewer than four pages the last one would be a page of the form, and it would be saved
    // under the sheet's name.
    if (pages.size() < 4) {
        std::fprintf(stderr, "kelvo_screenshots: the printed sample has no continuation sheet\n");
        shoot.fail();
        return;
    }
    // The list counts from 0, so at(1) is the second page.
    shoot.copy(root + pages.at(1), QStringLiteral("print-page2"));
    shoot.copy(root + pages.last(), QStringLiteral("print-sheet"));
}

// Returns the exit code: 0 when at least one picture was written and nothing failed, otherwise 1.
// A failed step does not end the run.
int run(const Options &options)
{
    useProgramLook();
    AppIcon::apply();
    Shooter shoot(options.out);
    // The folder's name shows in the pictures (paths in fields and the log).
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Kelvo-XXXXXX"));
    // dir is declared before the windows and so destroyed after them; the folder is removed only
    // once they are gone.
    const QString root = layOutInstallation(dir, options);

    // Modal windows are pictured when they are shown, then closed.
    std::function<void(QDialog *)> onModal;
    // Each request is answered with Ok, so no prompt waits for a user. onModal is captured by
    // reference: assigning it later changes what happens to the next modal window without
    // installing a new responder.
    Dialogs::setResponder([&onModal](const Dialogs::Request &request, QDialog *modal) {
        // KELVO_SCREENSHOTS_TRACE=1 lists what the windows asked, for a picture that looks wrong.
        if (qEnvironmentVariableIsSet("KELVO_SCREENSHOTS_TRACE"))
            std::fprintf(stderr, "dialog: %s %s\n", qPrintable(request.dialogName), qPrintable(request.text));
        Dialogs::Reply reply;
        reply.answer = Dialogs::Answer::Ok;
        // Without a handler a modal window is answered unseen. With one it is shown and given time
        // to lay itself out before the handler takes its pictures.
        if (request.kind == Dialogs::Kind::Modal && modal && onModal) {
            modal->show();
            settle(80);
            onModal(modal);
            modal->hide();
        }
        return reply;
    });

    TStartup startup;
    startup.executablePath = root + QStringLiteral("bin/Kelvo");
    startup.animateClose = false;
    TFrmMain main(std::make_unique<TSession>(startup));
    // A fixed size gives the pictures of the main window the same dimensions in each run.
    main.resize(1024, 720);
    main.show();
    waitForTree(main);
    shoot.save(&main, QStringLiteral("main"));

    menuPicture(shoot, main);

    TFrmChild *fresh = main.Docs().NewDocument(0);
    settle(100);
    shoot.save(&main, QStringLiteral("new-drug"));
    // Clears the changed mark, so that the untouched new form does not count as unsaved work when
    // it is closed.
    if (fresh)
        fresh->Document()->SetModified(false);
    main.Docs().CloseAllDocuments();

    main.OpenDataFile(root + QStringLiteral("data/sample-drug.dda"));
    TFrmChild *drug = main.Docs().ActiveWindow();
    showSamplePicture(main, drug, root + QStringLiteral("data/sample-drug-ad.jpg"));
    shoot.save(&main, QStringLiteral("sample-drug"));
    if (drug) {
        if (auto *frame = drug->Panel->findChild<TFrameSelPic *>()) {
            // Scrolls just far enough to show the frame, with a margin of 40 pixels above and
            // below.
            drug->ScrollBox1->ensureWidgetVisible(frame, 0, 40);
            shoot.save(&main, QStringLiteral("picture"));
        }
        // One page of the form is 903 pixels further down: page 2 is at 903, page 3 at 2 × 903 =
        // 1806.
        scrollTo(drug, 903);
        shoot.save(&main, QStringLiteral("sample-drug-page2"));
        scrollTo(drug, 1806);
        shoot.save(&main, QStringLiteral("sample-drug-page3"));
        // An advertisement text too long for its box, for the pictures of
        // the printed continuation sheet.
        if (auto *content = drug->Panel->findChild<QPlainTextEdit *>()) {
            QStringList paragraphs;
            // Gives 40 numbered paragraphs, with %1 replaced by 1 to 40, joined by line breaks
            // into one text.
            for (int n = 1; n <= 40; ++n)
                paragraphs << QStringLiteral("第%1段：演示牌示例维生素C片的广告内容（虚构示例文字），"
                                             "用于说明文字较长时打印在附页上的效果。").arg(n);
            content->setPlainText(paragraphs.join(QLatin1Char('\n')));
            // The print program reads the file, not this window. Without this save the long text
            // would be missing and there would be no sheet to picture.
            main.FileSave1->trigger();
            settle(50);
        }
    }
    main.Docs().CloseAllDocuments();

    main.OpenDataFile(root + QStringLiteral("data/sample-device.dma"));
    showSamplePicture(main, main.Docs().ActiveWindow(), root + QStringLiteral("data/sample-device-ad.jpg"));
    shoot.save(&main, QStringLiteral("sample-device"));

    // Runs inside the trigger() below, while the options window is up. Other modal windows are
    // left alone by the cast.
    onModal = [&shoot](QDialog *modal) {
        auto *options = qobject_cast<TFrmOptions *>(modal);
        if (!options)
            return;
        const char *names[] = {"options-system", "options-owner", "options-unit"};
        // The names follow the order of the tabs, so a tab added or moved means changing the array
        // and the count of 3 together.
        for (int page = 0; page < 3; ++page) {
            options->PageControl1->setCurrentIndex(page);
            shoot.save(options, QLatin1String(names[page]));
        }
        options->reject();
    };
    main.Options->trigger();

    // The three ways of handing in, for the device sample just saved.
    {
        // The submission windows get the document's path with .xml added, here
        // sample-device.dma.xml, along with the picture.
        const QString data = root + QStringLiteral("data/sample-device.dma");
        const QString copy = data + QStringLiteral(".xml");
        const QString picture = root + QStringLiteral("data/sample-device-ad.jpg");
        const QString bin = root + QStringLiteral("bin/");
        TFrmWeb web(bin, data, &main);
        web.SetSubmitFile(copy);
        web.SetPictureFile(picture);
        // FormShow() is called by hand once the files are set, for this window and the two after
        // it. All three stay open until the block ends, which does no harm because grab() paints
        // one window alone.
        web.FormShow();
        web.show();
        shoot.save(&web, QStringLiteral("submit-web"));
        TFrmMail mail(bin, &main);
        mail.SetSubmitFile(copy);
        mail.SetPictureFile(picture);
        mail.FormShow();
        mail.show();
        shoot.save(&mail, QStringLiteral("submit-mail"));
        TFrmExport exporter(&main);
        exporter.SetSubmitFile(copy);
        exporter.SetPictureFile(picture);
        exporter.FormShow();
        exporter.show();
        shoot.save(&exporter, QStringLiteral("submit-export"));
    }

    onModal = [&shoot](QDialog *modal) {
        // The log window is recognised by its object name; other modal windows go unpictured.
        if (modal->objectName() == QLatin1String("TFrmViewLog"))
            shoot.save(modal, QStringLiteral("log"));
    };
    main.ViewLog->trigger();
    // Later modal windows are answered without being shown.
    onModal = nullptr;

    {
        // Declared before the window that is given it, so it is destroyed after that window.
        QPrinter printer;
        TFrmOutputSetup setup(TRvOptions(), printer);
        setup.show();
        shoot.save(&setup, QStringLiteral("print-setup"));
    }
    {
        // Takes the real built program, not the empty file in the temporary installation.
        TFrmAbout about(options.program);
        about.show();
        shoot.save(&about, QStringLiteral("about"));
    }
    {
        TFrmSplash splash;
        splash.show();
        shoot.save(&splash, QStringLiteral("splash"));
    }
    // Needs the drug sample saved with its long text, so it cannot move ahead of that step.
    printPictures(shoot, root, options);
#ifdef KELVO_HAVE_UPDATER
    updaterPictures(shoot, root, options);
#endif
    // The device sample is still open here; with the changed marks cleared, closing finds no
    // unsaved work.
    for (TDocument *document : main.Docs().Documents())
        document->SetModified(false);
    main.close();
    // The responder refers to the local onModal and must be gone before run() returns. It is
    // removed after close(), so that questions asked while closing are still answered.
    Dialogs::setResponder({});
    return shoot.failed() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen, with a home and runtime folder of its own: a build has no
    // session, and the program's files of the user stay untouched.
    QTemporaryDir home;
    // Qt picks its platform when the QApplication is built, so this has to be set before then,
    // together with the folders below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    // The runtime folder is expected to be open to its owner alone; Qt warns about other
    // permissions.
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QStringLiteral("/runtime")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("KELVO_REGISTRY_FILE", QFile::encodeName(home.path() + QStringLiteral("/registry.ini")));
    // A value inherited from the calling shell must not reach the windows.
    qunsetenv("KELVO_DIALOG_RECORD");
    // Dates and times as a Chinese desktop shows them.
    qputenv("LC_ALL", "zh_CN.UTF-8");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("forms"), QStringLiteral("generated form kinds"), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("install"), QStringLiteral("installation data"), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("program"), QStringLiteral("the built Kelvo"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("printer"), QStringLiteral("the built KelvoPrt"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("where the pictures go"), QStringLiteral("folder")});
    // Ends the program itself on an unknown option or a missing value, so the check below deals
    // with options left out.
    parser.process(app);
    // Filled by position, in the order the fields are declared. All five are strings, so a swapped
    // pair would still compile.
    const Options options{parser.value(QStringLiteral("forms")), parser.value(QStringLiteral("install")),
                          parser.value(QStringLiteral("program")), parser.value(QStringLiteral("printer")),
                          parser.value(QStringLiteral("out"))};
    // An option not given reads as an empty string. Exit code 2 marks wrong usage, apart from the
    // 1 of a failed run.
    if (options.forms.isEmpty() || options.install.isEmpty() || options.program.isEmpty()
        || options.printer.isEmpty() || options.out.isEmpty()) {
        std::fputs("usage: kelvo_screenshots --forms <dir> --install <dir> --program <Kelvo> --printer <KelvoPrt>"
                   " --out <dir>\n", stderr);
        return 2;
    }
    return run(options);
}
