/*
 * Builds Help menus from help.ini files in temporary folders, in a test installation and in the
 * staged tree, and checks the entries and the documents they open. THelpMenu::HelpInit appends to
 * the menu its builder was given, and THelpMenu::DocumentOf gives back the path an action stands
 * for. Triggered actions are caught by an OpenedDocuments object, which has to exist before the
 * trigger. The last two tests look into the compiled CHM manual and the step that makes it, and
 * are skipped when KELVO_MANUAL_CHM is not defined.
 */
#include "OptionsTestSupport.h"
#include "TDocManager.h"
#include "TFrmMain.h"
#include "THelpMenu.h"
#include "TestRegistry.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// The Help menu built from help.ini, and what its items and F1 hand to the
// desktop (recorded, never opened).
class TestHelpMenu : public QObject {
    Q_OBJECT
private slots:
    void items_data();
    void items();
    void itemOpensItsDocument();
    void mainWindowHelpCommands();
    void manualMissingShowsNothing();
    void shippedHelpListsExistingPages();
    void compiledManualHoldsEveryPage();
    void compileStepKeepsTheCaptions();
};

namespace {

// The entries of a Help menu after its fixed first items.
QStringList appended(const QMenu &menu, int fixed)
{
    // Writes a separator as "-", so that a row can state the order of separators and captions in
    // one list.
    QStringList entries;
    const QList<QAction *> actions = menu.actions();
    for (int i = fixed; i < actions.size(); ++i)
        entries << (actions.at(i)->isSeparator() ? QStringLiteral("-") : actions.at(i)->text());
    return entries;
}

} // namespace

void TestHelpMenu::items_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("no help.ini") << QString() << QStringList() << QStringList();
    // The page exists and is listed, yet count 0 keeps it out, and no separator is added.
    QTest::newRow("count 0") << "[help]\r\ncount=0\r\ncaption1=说明\r\npath1=a.html\r\n" << QStringList{"a.html"}
                             << QStringList();
    // A gap in the middle does not stop the reading: entry 3 still follows entry 1.
    QTest::newRow("second of three missing")
        << "[help]\r\ncount=3\r\ncaption1=一、安装\r\npath1=a.html\r\ncaption2=二、缺少\r\npath2=b.html\r\n"
           "caption3=三、填写\r\npath3=c.html\r\n"
        << QStringList{"a.html", "c.html"} << QStringList{"-", "一、安装", "三、填写"};
    // The backslash in path1 has to be taken as a folder separator for the file to be found.
    QTest::newRow("empty caption reads the file name")
        << "[help]\r\ncount=1\r\npath1=manual\\guide.doc\r\n" << QStringList{"manual/guide.doc"}
        << QStringList{"-", "guide.doc"};
    // Unlike count 0, a negative count still adds the separator.
    QTest::newRow("count -1") << "[help]\r\ncount=-1\r\n" << QStringList() << QStringList{"-"};
    // Writing manual/x.html makes the folder manual exist, so the entry is left out for being a
    // folder and not for being absent.
    QTest::newRow("a folder is no document") << "[help]\r\ncount=1\r\ncaption1=目录\r\npath1=manual\r\n"
                                             << QStringList{"manual/x.html"} << QStringList{"-"};
}

void TestHelpMenu::items()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString help = dir.path() + QStringLiteral("/");
    // The row without a text leaves the folder with no help.ini at all, not with an empty one.
    if (!ini.isEmpty())
        writeFile(help + QStringLiteral("help.ini"), gbk(ini));
    for (const QString &file : files) {
        QDir().mkpath(QFileInfo(help + file).absolutePath());
        writeFile(help + file, "<html/>");
    }
    QMenu menu;
    // One action put in beforehand shows that HelpInit appends; appended() and mid(1) skip it
    // again.
    menu.addAction(QStringLiteral("关于"));
    THelpMenu builder(&menu, help);
    builder.HelpInit();
    QCOMPARE(appended(menu, 1), entries);
    for (QAction *item : menu.actions().mid(1)) {
        if (item->isSeparator())
            continue;
        const QString document = THelpMenu::DocumentOf(item);
        QVERIFY(QFileInfo(document).isFile());
        QCOMPARE(item->statusTip(), document);
        QCOMPARE(item->toolTip(), document);
    }
}

void TestHelpMenu::itemOpensItsDocument()
{
    QTemporaryDir dir;
    const QString help = dir.path() + QStringLiteral("/");
    writeFile(help + QStringLiteral("help.ini"), gbk(QStringLiteral("[help]\r\ncount=1\r\ncaption1=填写说明\r\npath1=填写.html\r\n")));
    writeFile(help + QStringLiteral("填写.html"), "<html/>");
    QMenu menu;
    THelpMenu builder(&menu, help);
    builder.HelpInit();
    OpenedDocuments opened;
    menu.actions().last()->trigger();
    QCOMPARE(opened.paths, QStringList{help + QStringLiteral("填写.html")});
    // Only a menu item is a sender that opens anything.
    builder.HelpOpenFile(&menu);
    QCOMPARE(opened.paths.size(), 1);
}

void TestHelpMenu::mainWindowHelpCommands()
{
    InstallationTree install(InstallationTree::Shipped);
    writeFile(install.help() + QStringLiteral("help.ini"),
               gbk(QStringLiteral("[help]\r\ncount=2\r\ncaption1=使用说明（网页）\r\npath1=index.html\r\n"
                                    "caption2=\r\npath2=notes.txt\r\n")));
    writeFile(install.help() + QStringLiteral("index.html"), "<html/>");
    writeFile(install.help() + QStringLiteral("notes.txt"), "notes");
    writeFile(install.help() + QStringLiteral("Kelvo.chm"), "ITSF");
    DialogScript seam;
    TFrmMain main(MainWindowRun::sessionIn(install));
    // Counting from 0 takes in the window's own items as well, so the list pins down the whole
    // menu: three fixed actions, then a separator and the two entries of help.ini.
    QCOMPARE(appended(*main.MenuHelp, 0),
             (QStringList{"-", "使用说明", "关于", "-", "使用说明（网页）", "notes.txt"}));
    QVERIFY(main.HelpContents1->isEnabled());
    QCOMPARE(main.HelpContents1->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(main.HelpOnHelp1->isEnabled());
    OpenedDocuments opened;
    main.HelpContents1->trigger();
    main.MenuHelp->actions().last()->trigger();
    QCOMPARE(opened.paths, (QStringList{install.help() + QStringLiteral("Kelvo.chm"), install.help() + QStringLiteral("notes.txt")}));
    QVERIFY(seam.requests().isEmpty());

    // Without a CHM viewer on the desktop the first HTML page opens instead.
    opened.paths.clear();
    opened.unassociated << QStringLiteral("chm");
    main.HelpContents1->trigger();
    QCOMPARE(opened.paths, QStringList{install.help() + QStringLiteral("index.html")});
}

void TestHelpMenu::manualMissingShowsNothing()
{
    InstallationTree install(InstallationTree::Shipped);
    DialogScript seam;
    TFrmMain main(MainWindowRun::sessionIn(install));
    // This test writes no help.ini, so the menu ends after its fixed items, without the second
    // separator.
    QCOMPARE(appended(*main.MenuHelp, 0), (QStringList{"-", "使用说明", "关于"}));
    OpenedDocuments opened;
    main.HelpContents1->trigger();
    QVERIFY(opened.paths.isEmpty());
    QVERIFY(seam.requests().isEmpty());
}

void TestHelpMenu::shippedHelpListsExistingPages()
{
    // The staged help folder: every entry of help.ini names a page that is
    // there, and every picture or page a page refers to is there too.
    const QString help = QStringLiteral(KELVO_STAGE_DIR "/help/");
    QMenu menu;
    THelpMenu builder(&menu, help);
    builder.HelpInit();
    // The menu starts empty, so the first action is the separator that HelpInit adds.
    const QList<QAction *> items = menu.actions().mid(1);
    // Keeps the loop below from passing on an empty or nearly empty menu.
    QVERIFY(items.size() >= 10);
    // Takes the target up to a closing quote or a "#": href="a.html#part" gives a.html. A colon in
    // the target, as in http:, or a leading "#" prevents a match, so web addresses and jumps
    // within the page are passed over.
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)[\"#]"));
    for (QAction *item : items) {
        const QString page = THelpMenu::DocumentOf(item);
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
        const QByteArray bytes = readFile(page);
        QVERIFY2(bytes.contains("charset=gb2312"), qPrintable(page));
        // Latin-1 turns each byte into one character, so the GB2312 text cannot fail to decode;
        // the pattern needs only the ASCII parts.
        const QString html = QString::fromLatin1(bytes);
        for (auto match = reference.globalMatch(html); match.hasNext();) {
            const QString target = QFileInfo(page).absolutePath() + QLatin1Char('/') + match.next().captured(1);
            QVERIFY2(QFileInfo(target).isFile(), qPrintable(page + QStringLiteral(" -> ") + target));
        }
    }
}

void TestHelpMenu::compiledManualHoldsEveryPage()
{
#ifndef KELVO_MANUAL_CHM
    QSKIP("the build found no CHM compiler");
#else
    const QString help = QStringLiteral(KELVO_STAGE_DIR "/help/");
    const QByteArray chm = readFile(help + THelpMenu::ManualFile);
    QVERIFY(chm.startsWith("ITSF"));
    QMenu menu;
    THelpMenu builder(&menu, help);
    builder.HelpInit();
    for (QAction *item : menu.actions().mid(1)) {
        // The names are looked up as raw bytes: CHM keeps its directory of paths uncompressed,
        // each with a leading slash. A character outside Latin-1 would become "?" here and not be
        // found.
        const QByteArray name = "/" + QFileInfo(THelpMenu::DocumentOf(item)).fileName().toLatin1();
        QVERIFY2(chm.contains(name), name.constData());
    }
    QVERIFY(chm.contains("/images/options-owner.png"));
#endif
}

void TestHelpMenu::compileStepKeepsTheCaptions()
{
#ifndef KELVO_MANUAL_CHM
    QSKIP("the build found no CHM compiler");
#else
    // The build's own step, on a small help folder: the contents keep the
    // GB2312 captions whole (";" included), name an empty caption by its
    // file, and leave out a page that is not there.
    QTemporaryDir dir;
    QProcess step;
    // CMake sees the -D values only when they come before -P. IMAGES names a folder that was not
    // created, so the step also has to cope without pictures.
    step.start(QStringLiteral(KELVO_CMAKE_COMMAND),
               {QStringLiteral("-DCHMCMD=" KELVO_CHMCMD_PATH), QStringLiteral("-DPAGES=" KELVO_FIXTURES "/help"),
                QStringLiteral("-DIMAGES=") + dir.filePath(QStringLiteral("no-pictures")),
                QStringLiteral("-DWORK=") + dir.filePath(QStringLiteral("work")),
                QStringLiteral("-DOUT=") + dir.filePath(QStringLiteral("out/Kelvo.chm")),
                QStringLiteral("-P"), QStringLiteral(KELVO_SOURCE_DIR "/tools/help/make-chm.cmake")});
    QVERIFY(step.waitForFinished(60000));
    QVERIFY2(step.exitCode() == 0, step.readAllStandardError().constData());
    QVERIFY(readFile(dir.filePath(QStringLiteral("out/Kelvo.chm"))).startsWith("ITSF"));
    // The step leaves its intermediate files in the WORK folder; they are plain text, so captions
    // can be searched for as encoded bytes.
    const QByteArray contents = readFile(dir.filePath(QStringLiteral("work/Kelvo.hhc")));
    QVERIFY(contents.contains(gbk(QStringLiteral("value=\"一、填写;说明\"><param name=\"Local\" value=\"a.html\""))));
    QVERIFY(contents.contains(gbk(QStringLiteral("value=\"b.html\"><param name=\"Local\" value=\"b.html\""))));
    QVERIFY(!contents.contains("missing.html"));
    QVERIFY(readFile(dir.filePath(QStringLiteral("work/Kelvo.hhp"))).contains(gbk(QStringLiteral("Title=甲页"))));
#endif
}

KELVO_REGISTER_TEST(TestHelpMenu)

#include "TestHelpMenu.moc"
