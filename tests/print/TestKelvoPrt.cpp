/*
 * Runs the KelvoPrt executable as a separate process and judges it from outside, by its exit code,
 * the dialog records it leaves and the PDF it writes. A test first fills a working folder with a
 * KelvoPrt.ini hand-off file and usually a data file, then start() launches the program there with
 * an environment that says where to record dialogs, which answers to give and whether to print
 * straight to a PDF. Afterwards readRecords and matches compare the dialogs, and pdfText gives the
 * printed text. Folders come from one shared temporary directory but are new for each run, so
 * records and locks do not mix.
 */
#include "ElementPath.h"
#include "PrintTestSupport.h"
#include "TestRegistry.h"
#include "XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace PrintTest;

// The real KelvoPrt program with real hand-off files in a temporary folder.
class TestKelvoPrt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test pairs a slot with the one of the same name ending in _data, and calls it once for
    // each row that one adds.
    void run_data();
    void run();
    void anotherInstance();
    void staleLock();
    void pdfSeam_data();
    void pdfSeam();
    void samplesPrintAsBefore_data();
    void samplesPrintAsBefore();
    void longContentGoesOnSheets();
    void pictureAskedThroughTheSeam_data();
    void pictureAskedThroughTheSeam();
    void charactersBeyondTheSongFace_data();
    void charactersBeyondTheSongFace();

private:
    QString newFolder(const QString &name);
    // An empty answers string means no answer file, and an empty pdf means the normal path with
    // windows. Its QVERIFY leaves only this helper, so a failed start does not stop the calling
    // test.
    void start(QProcess &process, const QString &work, const QString &runtime, const QString &answers = QString(),
               const QString &pdf = QString());
    // A working folder with the hand-off file (%WORK% and %FIX% replaced) and
    // the data file copied from a fixture; returns the folder.
    QString prepare(const QString &handOff, const QString &dataSource, const QString &dataName);
    // Prints dataFile with the shipped kinds through the PDF seam; returns
    // the PDF's text, pages separated by form feeds.
    QString printShipped(const QString &dataFile, const QString &answers = QString());
    // Prints the shipped drug sample in work with the given elements changed
    // (element path to text), through the PDF seam to work/out.pdf; returns
    // the exit code, -1 when the program did not end.
    int printChangedSample(const QString &work, const QList<QPair<QString, QString>> &elements,
                           const QString &answers);
    // Starts an instance that shows an error box and then keeps its window open.
    void startStaying(QProcess &process, const QString &runtime);

    // Serves as HOME for the started programs and as the parent of the folders from newFolder; it
    // is deleted with the test object.
    QTemporaryDir m_tmp;
    // Counts up and is never reset, so two folders asked for under the same name still differ,
    // such as 1-run and 2-run.
    int m_folders = 0;
};

namespace {

// Title expected on error boxes; the plain messages and questions are expected under the title
// Velmarin instead.
const QString kAppTitle = QStringLiteral("广告审查申请表打印输出");

// The fixtures and the shipped forms as absolute paths: on Windows a path
// without its drive would be read on the drive of KelvoPrt's working folder.
QString fixturesDir()
{
    return QFileInfo(QStringLiteral(KELVO_FIXTURES)).absoluteFilePath();
}

QString formsOut()
{
    return QFileInfo(QStringLiteral(KELVO_FORMS_OUT)).absoluteFilePath();
}

// One dialog the program reported. For a modal window, text holds the dialog's name rather than a
// message.
struct Record {
    QString kind;
    QString title;
    QString text;
};

// Reads one JSON object per line. A file that cannot be opened gives an empty list, which is also
// how a run without dialogs looks. Callers poll this while the program may still be writing: a
// half-written line does not parse, gives a record with an empty kind, and is read properly on the
// next poll.
QList<Record> readRecords(const QString &path)
{
    QList<Record> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The newline at the end of the file leaves an empty last piece after the split.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        out.append({kind, o.value(QStringLiteral("title")).toString(),
                    kind == QLatin1String("modal") ? o.value(QStringLiteral("dialogName")).toString()
                                                   : o.value(QStringLiteral("text")).toString()});
    }
    return out;
}

QString recordPath(const QString &work)
{
    return QDir(work).filePath(QStringLiteral("dialogs.jsonl"));
}

// Meant for polling: false covers both no record file yet and records without an error.
bool hasError(const QString &work)
{
    for (const Record &r : readRecords(recordPath(work))) {
        if (r.kind == QLatin1String("error"))
            return true;
    }
    return false;
}

// Each expected record is "kind|title|part of the text".
bool matches(const QList<Record> &records, const QStringList &expected, QString *why)
{
    // The full list of what was shown goes into why even when the match succeeds, so printShipped
    // can use this function just to describe the records.
    QStringList seen;
    for (const Record &r : records)
        seen << r.kind + QLatin1Char('|') + r.title + QLatin1Char('|') + r.text;
    *why = QStringLiteral("shown: ") + seen.join(QStringLiteral(" ;; "));
    if (records.size() != expected.size())
        return false;
    // Number and order must agree, and kind and title must be equal, while the text need only
    // contain the third part. An expected "error|title|" has an empty third part, which every text
    // contains, so it accepts any error message. Each expected string needs both bars, as at(2) is
    // read without a check.
    for (int i = 0; i < records.size(); ++i) {
        const QStringList want = expected.at(i).split(QLatin1Char('|'));
        if (records.at(i).kind != want.at(0) || records.at(i).title != want.at(1)
            || !records.at(i).text.contains(want.at(2)))
            return false;
    }
    return true;
}

} // namespace

// When a check fails here, Qt Test does not run the other test functions, so a missing program is
// reported once instead of in every row.
void TestKelvoPrt::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QVERIFY(QFile::exists(QStringLiteral(KELVO_PRINT_PROGRAM)));
}

QString TestKelvoPrt::newFolder(const QString &name)
{
    // The number is raised before use, so the first folder starts with 1.
    const QString path = m_tmp.filePath(QStringLiteral("%1-%2").arg(++m_folders).arg(name));
    QDir().mkpath(path);
    return path;
}

void TestKelvoPrt::start(QProcess &process, const QString &work, const QString &runtime, const QString &answers,
                         const QString &pdf)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The process starts from the tester's own environment, so settings left there that steer the
    // printing are taken out before this run's own are put in.
    env.remove(QStringLiteral("KELVO_PRINT_STOP_AT_SETUP"));
    env.remove(QStringLiteral("KELVO_PRINT_PDF"));
    if (!pdf.isEmpty())
        env.insert(QStringLiteral("KELVO_PRINT_PDF"), pdf);
#ifdef Q_OS_WIN
    // Under Wine a program on the offscreen platform does not end after
    // quitting: KelvoPrt draws on Qt's Windows platform there.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
#else
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
    env.insert(QStringLiteral("HOME"), m_tmp.path());
    // Instances that share this folder are the ones meant to notice each other; anotherInstance
    // and staleLock pass the same one twice on purpose.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), recordPath(work));
    // Without an answer file the set-up window is not accepted: the rows of run that expect only
    // the set-up record rely on the program then ending with code 0.
    if (!answers.isEmpty()) {
        const QString answerFile = QDir(work).filePath(QStringLiteral("answers.txt"));
        writeGbk(answerFile, answers);
        env.insert(QStringLiteral("KELVO_DIALOG_ANSWERS"), answerFile);
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work);
    // The program's error output goes straight to the test's own, so its complaints appear in the
    // test log; its standard output stays captured.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(KELVO_PRINT_PROGRAM), QStringList());
    QVERIFY(process.waitForStarted(10000));
}

// A null handOff writes no KelvoPrt.ini at all. An empty dataSource copies nothing, yet dataName
// still replaces %DATA%, which is how the rows with gone.dda point the program at a file that does
// not exist.
QString TestKelvoPrt::prepare(const QString &handOff, const QString &dataSource, const QString &dataName)
{
    // The Chinese folder name makes paths built from %WORK% carry non-ASCII characters through the
    // GBK hand-off file.
    const QString work = newFolder(QStringLiteral("打印"));
    if (!dataSource.isEmpty() && !QFile::copy(fixture(dataSource), QDir(work).filePath(dataName)))
        QTest::qFail(qPrintable(QStringLiteral("cannot copy ") + dataSource), __FILE__, __LINE__);
    if (!handOff.isNull()) {
        QString text = handOff;
        // For example, path=%WORK%/%DATA% with the name a.dda becomes the path of a.dda inside the
        // new folder.
        text.replace(QStringLiteral("%WORK%"), work)
            .replace(QStringLiteral("%FIX%"), fixturesDir())
            .replace(QStringLiteral("%DATA%"), dataName);
        writeGbk(QDir(work).filePath(QStringLiteral("KelvoPrt.ini")), text);
    }
    return work;
}

// A data file that is not XML brings up the error box, after which the program stays alive.
// Waiting for the error record shows that the instance is past its start before the caller goes
// on. The checks here return only from this function, so callers test currentTestFailed()
// afterwards.
void TestKelvoPrt::startStaying(QProcess &process, const QString &runtime)
{
    const QString work = newFolder(QStringLiteral("staying"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("data/notxml.dda")), QDir(work).filePath(QStringLiteral("a.dda"))));
    writeGbk(QDir(work).filePath(QStringLiteral("KelvoPrt.ini")),
             QStringLiteral("[prtfile]\r\npath=%1/a.dda\r\n").arg(work));
    start(process, work, runtime);
    QTRY_VERIFY_WITH_TIMEOUT(hasError(work), 20000);
}

// Rows differ in what the hand-off file names and how far the program gets: ending silently,
// showing a message and ending, showing an error and staying, or reaching the set-up window.
void TestKelvoPrt::run_data()
{
    QTest::addColumn<QString>("handOff");     // null: no hand-off file
    QTest::addColumn<QString>("dataSource");  // fixture copied into the working folder
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("stays");          // the window stays after an error box
    QTest::addColumn<QStringList>("expected");

    // %WORK% is the working folder, %FIX% the fixture folder.
    const QString both = QStringLiteral("[prtfile]\r\npath=%WORK%/%DATA%\r\n[ravepath]\r\n"
                                        "dma=%FIX%/device/rave.rav\r\ndda=%FIX%/drug/rave.rav\r\n");
    const QString setup = QStringLiteral("modal|输出设置|OutputSetup");
    // The trailing bar leaves the text part open; rows append a piece of the message when it
    // matters, such as the name of the missing folder or of the element.
    const QString error = QStringLiteral("error|") + kAppTitle + QLatin1Char('|');

    QTest::newRow("no hand-off file ends silently")
        << QString() << QString() << QString() << QString() << false << QStringList();
    // Here the hand-off file exists and names a project, so the empty path alone is what ends the
    // program.
    QTest::newRow("empty path ends silently")
        << QStringLiteral("[prtfile]\r\npath=\r\n[ravepath]\r\ndda=%FIX%/drug/rave.rav\r\n")
        << QString() << QString() << QString() << false << QStringList();
    QTest::newRow("data file missing")
        << both << QString() << QStringLiteral("gone.dda") << QString() << false
        << QStringList{"message|Velmarin|该文件不存在！"};
    QTest::newRow("data file not XML")
        << both << QStringLiteral("data/notxml.dda") << QStringLiteral("a.dda") << QString() << true
        << QStringList{error};
    QTest::newRow("another extension")
        << both << QStringLiteral("data/other.txt") << QStringLiteral("a.txt") << QString() << false
        << QStringList{"message|Velmarin|不能打印该类型的文件！"};
    QTest::newRow("another extension and not XML: loaded before the extension is looked at")
        << both << QStringLiteral("data/notxml.txt") << QStringLiteral("a.txt") << QString() << true
        << QStringList{error};
    QTest::newRow("certificate number not a whole number")
        << both << QStringLiteral("data/badcert.dda") << QStringLiteral("a.dda") << QString() << true
        << QStringList{error + QStringLiteral("X")};
    QTest::newRow("project file missing")
        << QStringLiteral("[prtfile]\r\npath=%WORK%/%DATA%\r\n[ravepath]\r\ndda=%WORK%/nowhere/rave.rav\r\n")
        << QStringLiteral("data/sample.dda") << QStringLiteral("a.dda") << QString() << true
        << QStringList{error + QStringLiteral("nowhere")};
    QTest::newRow("project file malformed")
        << QStringLiteral("[prtfile]\r\npath=%WORK%/%DATA%\r\n[ravepath]\r\ndda=%FIX%/malformed.rav\r\n")
        << QStringLiteral("data/sample.dda") << QStringLiteral("a.dda") << QString() << true
        << QStringList{error};
    // The data file is a device file while the hand-off file names only a drug project under dda,
    // so no project fits the extension.
    QTest::newRow("device file with no device project")
        << QStringLiteral("[prtfile]\r\npath=%WORK%/%DATA%\r\n[ravepath]\r\ndda=%FIX%/drug/rave.rav\r\n")
        << QStringLiteral("data/sample.dma") << QStringLiteral("a.dma") << QString() << true
        << QStringList{error + QStringLiteral("报表项目文件")};
    QTest::newRow("mapped element holding elements")
        << both << QStringLiteral("data/nested.dda") << QStringLiteral("a.dda") << QString() << true
        << QStringList{error + QStringLiteral("AdvInfo_Name")};
    QTest::newRow("drug file under a Chinese name reaches the set-up window")
        << both << QStringLiteral("data/sample.dda") << QStringLiteral("申请表.dda") << QString() << false
        << QStringList{setup};
    QTest::newRow("extension in capitals prints with the drug project")
        << QStringLiteral("[prtfile]\r\npath=%WORK%/%DATA%\r\n[ravepath]\r\ndda=%FIX%/drug/rave.rav\r\n")
        << QStringLiteral("data/sample.dda") << QStringLiteral("A.DDA") << QString() << false
        << QStringList{setup};
    // The single answer "ok" accepts the set-up, and the preview then appears as a second record.
    // The order of the two records is checked as well.
    QTest::newRow("accepting the set-up shows the preview")
        << both << QStringLiteral("data/sample.dma") << QStringLiteral("a.dma") << QStringLiteral("ok\n") << false
        << QStringList{setup, "modal|预览|Preview"};
}

void TestKelvoPrt::run()
{
    QFETCH(QString, handOff);
    QFETCH(QString, dataSource);
    QFETCH(QString, dataName);
    QFETCH(QString, answers);
    QFETCH(bool, stays);
    QFETCH(QStringList, expected);

    const QString work = prepare(handOff, dataSource, dataName);
    const QString runtime = newFolder(QStringLiteral("run"));
    // XDG_RUNTIME_DIR is required to be accessible to its owner alone, so the new folder is
    // narrowed to mode 0700.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess process;
    start(process, work, runtime, answers);
    // A staying program would never finish by itself, so the test waits for its error record,
    // gives it 300 ms in which it could wrongly end, checks that it still runs and then kills it.
    // Other rows must end normally with code 0 within 30 seconds.
    if (stays) {
        QTRY_VERIFY_WITH_TIMEOUT(hasError(work), 20000);
        QTest::qWait(300);
        QCOMPARE(process.state(), QProcess::Running);   // the window waits to be closed
        process.kill();
        process.waitForFinished(10000);
    } else {
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
    QString why;
    // The records are compared only after the process has ended, so an unexpected later dialog is
    // counted too and makes the sizes differ.
    QVERIFY2(matches(readRecords(recordPath(work)), expected, &why), qPrintable(why));
}

// Two processes share one runtime folder but have separate working folders, so their records stay
// apart. The second gets no hand-off file, which on its own would end silently; the message it
// must show proves that the check for a running instance comes before that silent end.
void TestKelvoPrt::anotherInstance()
{
    const QString runtime = newFolder(QStringLiteral("run"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess running;
    startStaying(running, runtime);
    QVERIFY(!QTest::currentTestFailed());

    const QString second = newFolder(QStringLiteral("second"));
    QProcess refused;
    start(refused, second, runtime);
    QVERIFY(refused.waitForFinished(30000));
    QCOMPARE(refused.exitCode(), 0);
    QString why;
    QVERIFY2(matches(readRecords(recordPath(second)), {"message|Velmarin|广告审查申请表打印输出系统已经运行！"}, &why),
             qPrintable(why));
    // The refused start must leave the first instance untouched.
    QCOMPARE(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished(10000);
}

// A lock whose owner is dead must not block the next start. The first instance is killed so that
// it cannot clean up, and a later one in the same runtime folder has to get as far as the set-up
// window.
void TestKelvoPrt::staleLock()
{
    const QString runtime = newFolder(QStringLiteral("run"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // An instance killed while it holds the lock leaves the lock behind.
    QProcess victim;
    startStaying(victim, runtime);
    QVERIFY(!QTest::currentTestFailed());
    victim.kill();
    QVERIFY(victim.waitForFinished(10000));
#ifndef Q_OS_WIN
    // On Windows the instance is known by a global atom, not a lock file.
    QVERIFY(!QDir(runtime).entryList(QDir::Files | QDir::Hidden).isEmpty());
#endif

    const QString later = newFolder(QStringLiteral("later"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("data/sample.dda")), QDir(later).filePath(QStringLiteral("a.dda"))));
    writeGbk(QDir(later).filePath(QStringLiteral("KelvoPrt.ini")),
             QStringLiteral("[prtfile]\r\npath=%1/a.dda\r\n[ravepath]\r\ndda=%2/drug/rave.rav\r\n")
                 .arg(later, fixturesDir()));
    QProcess next;
    start(next, later, runtime);
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitCode(), 0);
    QString why;
    QVERIFY2(matches(readRecords(recordPath(later)), {"modal|输出设置|OutputSetup"}, &why), qPrintable(why));
}

// These rows set a PDF path, which changes the outcome of some cases known from run: a file that
// is not XML ends with code 1 instead of keeping a window, and an empty path gives 1 instead of 0.
void TestKelvoPrt::pdfSeam_data()
{
    QTest::addColumn<QString>("handOff");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("pdfName");      // relative to the working folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");  // dialog records
    QTest::addColumn<QStringList>("printed");   // texts the PDF holds

    const QString both = QStringLiteral("[prtfile]\r\npath=%WORK%/%DATA%\r\n[ravepath]\r\n"
                                        "dma=%FIX%/device/rave.rav\r\ndda=%FIX%/drug/rave.rav\r\n");
    const QString error = QStringLiteral("error|") + kAppTitle + QLatin1Char('|');

    QTest::newRow("drug file printed without any window")
        << both << QStringLiteral("data/sample.dda") << QStringLiteral("a.dda") << QStringLiteral("out.pdf") << 0
        << QStringList() << QStringList{QStringLiteral("复方感冒灵颗粒"), QStringLiteral("20240001")};
    QTest::newRow("device file under a Chinese name")
        << both << QStringLiteral("data/sample.dma") << QStringLiteral("申请表.dma") << QStringLiteral("输出.pdf") << 0
        << QStringList() << QStringList{QStringLiteral("2024-05-06 10:11:12 [123456]")};
    QTest::newRow("data file missing")
        << both << QString() << QStringLiteral("gone.dda") << QStringLiteral("out.pdf") << 1
        << QStringList{"message|Velmarin|该文件不存在！"} << QStringList();
    QTest::newRow("data file not XML ends instead of keeping its window, saying why in Chinese")
        << both << QStringLiteral("data/notxml.dda") << QStringLiteral("a.dda") << QStringLiteral("out.pdf") << 1
        << QStringList{error + QStringLiteral("a.dda”不是格式正确的 XML 文档：第 ")} << QStringList();
    // The folder nowhere is not created, so the failure comes from writing the PDF; the error has
    // to name the output file.
    QTest::newRow("PDF folder missing")
        << both << QStringLiteral("data/sample.dda") << QStringLiteral("a.dda") << QStringLiteral("nowhere/out.pdf") << 1
        << QStringList{error + QStringLiteral("out.pdf")} << QStringList();
    QTest::newRow("nothing to print")
        << QStringLiteral("[prtfile]\r\npath=\r\n") << QString() << QString() << QStringLiteral("out.pdf") << 1
        << QStringList() << QStringList();
}

void TestKelvoPrt::pdfSeam()
{
    QFETCH(QString, handOff);
    QFETCH(QString, dataSource);
    QFETCH(QString, dataName);
    QFETCH(QString, pdfName);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, printed);

    const QString work = prepare(handOff, dataSource, dataName);
    const QString runtime = newFolder(QStringLiteral("run"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // filePath joins the name to the working folder, so nowhere/out.pdf points into a subfolder
    // that does not exist.
    const QString pdf = QDir(work).filePath(pdfName);

    QProcess process;
    start(process, work, runtime, QString(), pdf);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QString why;
    QVERIFY2(matches(readRecords(recordPath(work)), expected, &why), qPrintable(why));
    // The file's existence must agree with the exit code in both directions: code 0 without a PDF
    // fails, and so does a PDF left behind by a failed run.
    QCOMPARE(QFile::exists(pdf), exitCode == 0);
    if (exitCode != 0)
        return;
    // Spaces are removed on both sides, so a line break inside a printed value or the blanks in
    // 2024-05-06 10:11:12 [123456] cannot spoil the search.
    const QString text = withoutSpaces(pdfText(pdf));
    for (const QString &t : printed)
        QVERIFY2(text.contains(withoutSpaces(t)), qPrintable(t + QStringLiteral(" not in ") + text));
}

// The data file is named in the hand-off file by the path given and is not copied, so the path
// should be absolute: the program runs in another folder. On failure the test is marked failed and
// an empty string returned, so callers check currentTestFailed() before using the text.
QString TestKelvoPrt::printShipped(const QString &dataFile, const QString &answers)
{
    const QString config = formsOut() + QStringLiteral("/config");
    const QString work = newFolder(QStringLiteral("shipped"));
    const QString runtime = newFolder(QStringLiteral("run"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both projects are listed, and the extension of dataFile decides which is used, so drug and
    // device samples share this function.
    writeGbk(QDir(work).filePath(QStringLiteral("KelvoPrt.ini")),
             QStringLiteral("[prtfile]\r\npath=%1\r\n[ravepath]\r\ndda=%2/dda/rave.rav\r\ndma=%2/dma/rave.rav\r\n")
                 .arg(dataFile, config));
    const QString pdf = QDir(work).filePath(QStringLiteral("out.pdf"));
    QProcess process;
    start(process, work, runtime, answers, pdf);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        QString why;
        // The result is ignored; the call only collects the shown dialogs into why for the failure
        // message.
        matches(readRecords(recordPath(work)), {}, &why);
        QTest::qFail(qPrintable(QStringLiteral("KelvoPrt did not write the PDF: ") + why), __FILE__, __LINE__);
        return QString();
    }
    return pdfText(pdf);
}

// The last text in each row also fixes the page total: page 3 of 3.
void TestKelvoPrt::samplesPrintAsBefore_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("drug") << QStringLiteral("sample-drug.dda")
                          << QStringList{QStringLiteral("药品广告审查申请表"), QStringLiteral("20241220-0001"),
                                         QStringLiteral("虚构示例医药咨询有限公司"), QStringLiteral("示例维生素C片"),
                                         QStringLiteral("第 3 页　共 3 页")};
    QTest::newRow("device") << QStringLiteral("sample-device.dma")
                            << QStringList{QStringLiteral("医疗器械广告审查申请表"), QStringLiteral("20241220-0002"),
                                           QStringLiteral("第 3 页　共 3 页")};
}

void TestKelvoPrt::samplesPrintAsBefore()
{
    QFETCH(QString, sample);
    QFETCH(QStringList, printed);
    const QString text = printShipped(formsOut() + QStringLiteral("/data/") + sample);
    QVERIFY(!QTest::currentTestFailed());
    // pdftotext ends each page with a form feed, the last one included, so three of them mean
    // three pages.
    QCOMPARE(text.count(QLatin1Char('\f')), 3);
    const QString plain = withoutSpaces(text);
    for (const QString &t : printed)
        QVERIFY2(plain.contains(withoutSpaces(t)), qPrintable(t));
    // The number prints without its prefix, and nothing needs a sheet.
    QVERIFY(!plain.contains(QStringLiteral("YP-")) && !plain.contains(QStringLiteral("YX-")));
    QVERIFY(!plain.contains(QStringLiteral("附页")));
}

// Forty paragraphs of content on the shipped drug form: the box shows what
// fits, the continuation sheets the rest, and every paragraph is printed
// exactly once.
void TestKelvoPrt::longContentGoesOnSheets()
{
    const QString data = newFolder(QStringLiteral("long"));
    const QString file = QDir(data).filePath(QStringLiteral("long.dda"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("data/long-content.dda")), file));
    const QString text = printShipped(file);
    QVERIFY(!QTest::currentTestFailed());
    // Counting form feeds gives the real page total, which the printed page numbers are then
    // compared with.
    const int pages = int(text.count(QLatin1Char('\f')));
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    QString plain = withoutSpaces(text);
    // The reference from the box to the first sheet has to appear exactly once; a second one would
    // mean the box was drawn twice.
    QCOMPARE(plain.count(QStringLiteral("（续见附页1）")), 1);
    // A sheet and an ordinary form page are both checked, because the total on the form's own
    // pages must include the sheets that follow.
    QVERIFY(plain.contains(QStringLiteral("第4页共%1页").arg(pages)));
    QVERIFY(plain.contains(QStringLiteral("第2页共%1页").arg(pages)));
    QVERIFY(plain.contains(QStringLiteral("附页1")));
    QVERIFY(plain.contains(QStringLiteral("申请编号：20260002")));
    QVERIFY(plain.contains(QStringLiteral("广告内容（接第2页）")));

    // What the sheets add around the text goes; the paragraphs remain.
    for (const char *pattern : {"（续见附页\\d+）", "附页\\d+", "第\\d+页共\\d+页", "申请编号：20260002",
                                "药品广告审查申请表", "广告内容（(接第\\d+页|续)）"})
        plain.remove(QRegularExpression(QString::fromUtf8(pattern)));
    // The number stands between 第 and 段, so the search for paragraph 1 does not also count
    // paragraph 11. A count of 0 means lost text and 2 means text repeated on a sheet.
    for (int i = 1; i <= 40; ++i) {
        const QString paragraph = QStringLiteral("第%1段：本段为虚构示例广告内容，用于检验打印时长文不会丢失，"
                                                 "每一段都要印在表上或附页上（示例%1）。")
                                      .arg(i);
        QVERIFY2(plain.count(paragraph) == 1, qPrintable(QStringLiteral("paragraph %1 printed %2 times")
                                                             .arg(i)
                                                             .arg(plain.count(paragraph))));
    }
}

// One question, two answers: yes prints and ends with 0, no ends with 1 and leaves no PDF.
void TestKelvoPrt::pictureAskedThroughTheSeam_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("printed without the picture") << QStringLiteral("yes\n") << 0;
    QTest::newRow("stopped") << QStringLiteral("no\n") << 1;
}

// The changes go into a copy saved as a.dda, so the shipped sample stays as it is for other tests.
// The caller creates work and can afterwards read the records and the PDF there. The -1 for a
// timeout equals neither expected exit code, 0 or 1, so the caller's comparison fails.
int TestKelvoPrt::printChangedSample(const QString &work, const QList<QPair<QString, QString>> &elements,
                                     const QString &answers)
{
    const QString runtime = newFolder(QStringLiteral("run"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XmlDocument data = XmlDocument::load(QStringLiteral(KELVO_FORMS_OUT "/data/sample-drug.dda"));
    for (const auto &[path, text] : elements)
        ElementPath::SetNodeText(data.root(), ElementPath::SplitPath(path), text);
    data.save(QDir(work).filePath(QStringLiteral("a.dda")));
    // Only the drug project is named, which is enough because the sample is always a .dda file.
    writeGbk(QDir(work).filePath(QStringLiteral("KelvoPrt.ini")),
             QStringLiteral("[prtfile]\r\npath=%1/a.dda\r\n[ravepath]\r\ndda=%2/dda/rave.rav\r\n")
                 .arg(work, formsOut() + QStringLiteral("/config")));
    QProcess process;
    start(process, work, runtime, answers, QDir(work).filePath(QStringLiteral("out.pdf")));
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitCode();
}

void TestKelvoPrt::pictureAskedThroughTheSeam()
{
    QFETCH(QString, answers);
    QFETCH(int, exitCode);
    const QString work = newFolder(QStringLiteral("picture"));
    // Neither the subfolder nor the picture is created, so the path certainly leads nowhere.
    const QString gone = QDir(work).filePath(QStringLiteral("样稿/gone.jpg"));
    const QString pdf = QDir(work).filePath(QStringLiteral("out.pdf"));
    QCOMPARE(printChangedSample(work, {{QStringLiteral("Session_AdvInfo_AdvPic"), gone}}, answers), exitCode);
    const QList<Record> records = readRecords(recordPath(work));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().kind, QStringLiteral("question"));
    QCOMPARE(records.first().title, QStringLiteral("Velmarin"));
    // The question must show the path the way the system writes it, with backslashes on Windows,
    // and say that the file does not exist.
    QVERIFY2(records.first().text.contains(QDir::toNativeSeparators(gone)) && records.first().text.contains(QStringLiteral("文件不存在")),
             qPrintable(records.first().text));
    QCOMPARE(QFile::exists(pdf), exitCode == 0);
}

// The first row has a character that a second face can draw, so nothing is asked. The other two
// use U+10FFFD, a private-use code point, and expect a question naming the field, the character
// and its code.
void TestKelvoPrt::charactersBeyondTheSongFace_data()
{
    QTest::addColumn<QString>("name");      // the applicant's name, printed in 申请单位 名称
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("asked");     // empty: nothing asked
    const QString ambulance = QString::fromUcs4(U"\U0001F691");
    const QString nothing = QString::fromUcs4(U"\U0010FFFD");
    // Drawn by the symbol face where the Song face has no glyph.
    QTest::newRow("emoji") << QStringLiteral("虚构%1示例公司").arg(ambulance) << QString() << 0 << QString();
    // This text is compared whole, not in part, so the line breaks and the code written as
    // U+10FFFD have to match exactly.
    const QString asked = QStringLiteral("以下字符没有可以打印它的字体，打印出来将是空白或方框：\r\n"
                                         "申请单位 名称：“%1”（U+10FFFD）\r\n\r\n是否继续打印？")
                              .arg(nothing);
    QTest::newRow("no face draws it, printed anyway")
        << QStringLiteral("虚构%1示例公司").arg(nothing) << QStringLiteral("yes\n") << 0 << asked;
    QTest::newRow("no face draws it, stopped")
        << QStringLiteral("虚构%1示例公司").arg(nothing) << QStringLiteral("no\n") << 1 << asked;
}

// A character the form shows does not vanish on paper without a word.
void TestKelvoPrt::charactersBeyondTheSongFace()
{
    QFETCH(QString, name);
    QFETCH(QString, answers);
    QFETCH(int, exitCode);
    QFETCH(QString, asked);
    const QString work = newFolder(QStringLiteral("glyphs"));
    const QString pdf = QDir(work).filePath(QStringLiteral("out.pdf"));
    // The picture element is emptied along with the name change, since the test allows no record
    // other than the question about characters.
    QCOMPARE(printChangedSample(work,
                                {{QStringLiteral("Session_AdvInfo_AdvPic"), QString()},
                                 {QStringLiteral("Session_Applicant_Name"), name}},
                                answers),
             exitCode);
    const QList<Record> records = readRecords(recordPath(work));
    // An empty asked means the run must show no dialog at all; otherwise exactly one is allowed.
    QCOMPARE(records.size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty()) {
        QCOMPARE(records.first().kind, QStringLiteral("question"));
        QCOMPARE(records.first().text, asked);
    }
    QCOMPARE(QFile::exists(pdf), exitCode == 0);
    if (exitCode != 0)
        return;
    // The text around the character prints; the emoji's glyph comes from the
    // symbol face, which only it brings into the PDF.
    QVERIFY(withoutSpaces(pdfText(pdf)).contains(QStringLiteral("虚构")));
    // pdffonts lists the fonts used in the PDF, which shows which face drew the character; the
    // extracted text could not tell.
    const QByteArray faces = popplerOutput(QStringLiteral("pdffonts"), {}, pdf);
    QVERIFY(!QTest::currentTestFailed());
#ifndef Q_OS_WIN
    // On Windows the face for a missing glyph is the system's font linking,
    // which does not reach the host's symbol face under Wine.
    if (asked.isEmpty())
        QVERIFY2(faces.contains("Symbola"), faces.constData());
#endif
}

// Makes the class known to the registry that runs the tests. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
KELVO_REGISTER_TEST(TestKelvoPrt)
#include "TestKelvoPrt.moc"
