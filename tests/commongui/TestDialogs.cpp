/*
 * Checks Dialogs, through which the program shows messages, questions, file choosers and its own
 * modal dialogs. Most tests install a responder, a function that receives each request and returns
 * the reply a user would have given, so no window opens. Others let answers come from a file named
 * in the environment, in this process or in the helper program. The last two open real Qt windows
 * and work them from timers, because the call under test blocks until its window closes. The
 * responder is state of the whole process, so cleanup removes it after each test.
 */
#include "TestRegistry.h"

#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;

// Reads one JSON object per line. The empty piece that split leaves after the last line feed is
// skipped, so the size of the list is the number of requests. A file that can't be opened gives an
// empty list.
QList<QJsonObject> readRecord(const QString &path)
{
    QFile file(path);
    QList<QJsonObject> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

void writeLines(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Looks for the modal window every 20 ms; each attempt owns only the check,
// so nothing is left behind once it has run.
void checkModalWhenShown(const std::function<void(QWidget *)> &check)
{
    // Polling goes on until a modal window appears, so a caller must be sure to open one. A check
    // left waiting would otherwise act on the window of a later test.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        check(modal);
        return;
    }
    QTimer::singleShot(20, [check] { checkModalWhenShown(check); });
}

// Runs check on the modal window Qt shows next, from the event loop.
void whenModalShown(std::function<void(QWidget *)> check)
{
    // Call this before the code that opens the window. That call blocks, and the timer fires
    // inside the event loop the window itself runs.
    QTimer::singleShot(0, [check = std::move(check)] { checkModalWhenShown(check); });
}

// Compares the whole caption and gives null when no button has it, so callers must test the result
// before clicking.
QPushButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

} // namespace

// The enums are used as column types in data-driven tests, and QTest stores and fetches columns by
// their metatype.
Q_DECLARE_METATYPE(Dialogs::Buttons)
Q_DECLARE_METATYPE(Dialogs::Answer)
Q_DECLARE_METATYPE(Dialogs::Kind)

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row as well. The responders capture locals of their test by reference,
    // so one left installed would reach into a finished function.
    void cleanup() { Dialogs::setResponder({}); }

    void responderSeesEveryRequest();
    void modalIsFilledByResponder();
    void questionAnswerFitsButtons_data();
    void questionAnswerFitsButtons();
    void toQtFilter_data();
    void toQtFilter();
    void saveFileDefaultSuffix_data();
    void saveFileDefaultSuffix();
    void environmentResponderRecordsAndAnswers();
    void environmentResponderDrivesAProcess();
    void realBoxes_data();
    void realBoxes();
    void realSaveAsksBeforeReplacing();
};

void TestDialogs::responderSeesEveryRequest()
{
    QList<Dialogs::Request> seen;
    QList<Dialogs::Reply> replies;
    Dialogs::Reply no;
    no.answer = Answer::No;
    Dialogs::Reply chosen;
    chosen.path = QStringLiteral("/data/申请.dda");
    // Replies are handed out in the order of the calls below: message, question, error, open file,
    // folder. There must be one for each call, as takeFirst may not be used on an empty list.
    replies << Dialogs::Reply() << no << Dialogs::Reply() << chosen << chosen;
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *) {
        seen.append(request);
        return replies.takeFirst();
    });
    QVERIFY(Dialogs::hasResponder());

    // No title is passed here, and the request still has to carry the program's default one, which
    // is checked below as seen[0].title.
    Dialogs::message(QStringLiteral("保存成功"));
    QCOMPARE(Dialogs::question(QStringLiteral("是否继续？"), QStringLiteral("Velmarin"), Buttons::YesNo),
             Answer::No);
    Dialogs::error(QStringLiteral("文件不存在"), QStringLiteral("Velmarin"));
    QCOMPARE(Dialogs::openFile(nullptr, QStringLiteral("打开"), QStringLiteral("/data"),
                               QStringLiteral("药品广告文件 (*.dda)|*.dda|")),
             QStringLiteral("/data/申请.dda"));
    QCOMPARE(Dialogs::folder(nullptr, QStringLiteral("选择文件夹"), QStringLiteral("/home")),
             QStringLiteral("/data/申请.dda"));

    QCOMPARE(seen.size(), 5);
    QCOMPARE(seen[0].kind, Kind::Message);
    QCOMPARE(seen[0].title, QStringLiteral("Velmarin"));
    QCOMPARE(seen[0].text, QStringLiteral("保存成功"));
    QCOMPARE(seen[0].buttons, Buttons::Ok);
    QCOMPARE(seen[1].kind, Kind::Question);
    QCOMPARE(seen[1].buttons, Buttons::YesNo);
    QCOMPARE(seen[2].kind, Kind::Error);
    QCOMPARE(seen[2].text, QStringLiteral("文件不存在"));
    QCOMPARE(seen[3].kind, Kind::OpenFile);
    QCOMPARE(seen[3].text, QStringLiteral("打开"));
    QCOMPARE(seen[3].directory, QStringLiteral("/data"));
    QCOMPARE(seen[3].filter, QStringLiteral("药品广告文件 (*.dda)|*.dda|"));
    QCOMPARE(seen[4].kind, Kind::Folder);
    QCOMPARE(seen[4].directory, QStringLiteral("/home"));

    Dialogs::setResponder({});
    QVERIFY(!Dialogs::hasResponder());
}

void TestDialogs::modalIsFilledByResponder()
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFrmOptions"));
    dialog.setWindowTitle(QStringLiteral("选项"));
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("EdtName"));

    Dialogs::Request seen;
    // The responder also gets the dialog itself and can fill in its fields like a user. The result
    // it returns becomes the return value of exec, and the dialog is never made visible.
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *modal) {
        seen = request;
        modal->findChild<QLineEdit *>(QStringLiteral("EdtName"))->setText(QStringLiteral("张三"));
        Dialogs::Reply reply;
        reply.result = QDialog::Accepted;
        return reply;
    });
    QCOMPARE(Dialogs::exec(&dialog), int(QDialog::Accepted));
    QCOMPARE(seen.kind, Kind::Modal);
    QCOMPARE(seen.dialogName, QStringLiteral("TFrmOptions"));
    QCOMPARE(seen.title, QStringLiteral("选项"));
    QCOMPARE(edit->text(), QStringLiteral("张三"));
    QVERIFY(!dialog.isVisible());
}

void TestDialogs::questionAnswerFitsButtons_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("yes/no answered yes") << Buttons::YesNo << Answer::Yes << Answer::Yes;
    QTest::newRow("yes/no answered ok") << Buttons::YesNo << Answer::Ok << Answer::Yes;
    // An answer the box has no button for is turned into the nearest one it has: Cancel becomes No
    // on a yes/no box, and No becomes Cancel on an ok/cancel box. Ok and Yes stand in for each
    // other in the same way, so callers only have to handle the buttons they asked for.
    QTest::newRow("yes/no answered cancel") << Buttons::YesNo << Answer::Cancel << Answer::No;
    QTest::newRow("ok/cancel answered cancel") << Buttons::OkCancel << Answer::Cancel << Answer::Cancel;
    QTest::newRow("ok/cancel answered no") << Buttons::OkCancel << Answer::No << Answer::Cancel;
    QTest::newRow("ok/cancel answered yes") << Buttons::OkCancel << Answer::Yes << Answer::Ok;
}

void TestDialogs::questionAnswerFitsButtons()
{
    QFETCH(Buttons, buttons);
    QFETCH(Answer, reply);
    QFETCH(Answer, expected);
    Dialogs::setResponder([reply](const Dialogs::Request &, QDialog *) {
        Dialogs::Reply r;
        r.answer = reply;
        return r;
    });
    QCOMPARE(Dialogs::question(QStringLiteral("?"), QStringLiteral("Velmarin"), buttons), expected);
}

void TestDialogs::toQtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // The filter is a flat list of caption and pattern pairs split by bars. Here a goes with *.x
    // and b with *.y, and the bar at the end must not start a third pair.
    QTest::newRow("pairs with trailing bar") << "a|*.x|b|*.y|" << "a (*.x);;b (*.y)";
    QTest::newRow("no trailing bar") << "a|*.x|b|*.y" << "a (*.x);;b (*.y)";
    // A caption without a pattern is dropped, as there would be nothing to filter by.
    QTest::newRow("odd last caption") << "a|*.x|b" << "a (*.x)";
    QTest::newRow("empty") << "" << "";
    // Patterns are separated by semicolons in the input but by blanks in a Qt filter.
    QTest::newRow("several patterns") << "图片|*.jpg;*.jpeg|" << "图片 (*.jpg *.jpeg)";
    QTest::newRow("kind filter")
        << QStringLiteral("药品广告文件 (*.dda)|*.dda|药品广告导出文件 (*.dda.xml)|*.dda.xml|")
        << QStringLiteral("药品广告文件 (*.dda);;药品广告导出文件 (*.dda.xml)");
    // A caption that already ends in its own patterns must not show them twice. Only brackets
    // holding just those patterns count: (备份) in the last row is part of the name, so (*.bak) is
    // still added after it.
    QTest::newRow("caption naming its patterns")
        << "JPEG Image File (*.jpg)|*.jpg" << "JPEG Image File (*.jpg)";
    QTest::newRow("caption naming several patterns") << "图片 (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                                                     << "图片 (*.jpg *.jpeg)";
    QTest::newRow("caption with other brackets") << "旧文件 (备份)|*.bak" << "旧文件 (备份) (*.bak)";
}

void TestDialogs::toQtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(Dialogs::toQtFilter(filter), expected);
}

void TestDialogs::saveFileDefaultSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    // The suffix is added only to a name without an extension of its own, and it may be given with
    // or without the dot.
    QTest::newRow("bare name") << "/data/申请" << "dda" << "/data/申请.dda";
    QTest::newRow("suffix given with dot") << "/data/申请" << ".dda" << "/data/申请.dda";
    QTest::newRow("own extension kept") << "/data/申请.txt" << "dda" << "/data/申请.txt";
    // Only the last part of the path is searched for a dot; otherwise v1.2 would pass for an
    // extension and the file would be saved without one.
    QTest::newRow("dot in folder only") << "/data/v1.2/申请" << "dda" << "/data/v1.2/申请.dda";
    QTest::newRow("no default suffix") << "/data/申请" << "" << "/data/申请";
    // An empty path means cancelled and has to stay empty. With the suffix added it would look
    // like a chosen file.
    QTest::newRow("cancelled") << "" << "dda" << "";
}

void TestDialogs::saveFileDefaultSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    Dialogs::Request seen;
    Dialogs::setResponder([&](const Dialogs::Request &request, QDialog *) {
        seen = request;
        Dialogs::Reply reply;
        reply.path = chosen;
        return reply;
    });
    // The suffix is put on after the responder has replied, so scripted and real choices end up
    // with the same file names.
    QCOMPARE(Dialogs::saveFile(nullptr, QStringLiteral("另存为"), QStringLiteral("/data"),
                               QStringLiteral("a|*.dda|"), QStringLiteral("新申请"), suffix),
             expected);
    QCOMPARE(seen.kind, Kind::SaveFile);
    QCOMPARE(seen.fileName, QStringLiteral("新申请"));
    QCOMPARE(seen.defaultSuffix, suffix);
}

void TestDialogs::environmentResponderRecordsAndAnswers()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.jsonl"));
    const QString answers = dir.filePath(QStringLiteral("answers.txt"));
    // One answer per line, used up in order. The blank line is skipped: the second question below
    // gets cancel. The path holds a blank and is taken whole up to the end of its line.
    writeLines(answers, "no\n\ncancel\npath:/data/我的 文件\nresult:7\nbogus\n");
    qputenv("KELVO_DIALOG_RECORD", QFile::encodeName(record));
    qputenv("KELVO_DIALOG_ANSWERS", QFile::encodeName(answers));
    Dialogs::installFromEnvironment();
    // The responder has to know both paths by now, as it goes on working without the variables.
    // Removing them keeps programs started later from inheriting them.
    qunsetenv("KELVO_DIALOG_RECORD");
    qunsetenv("KELVO_DIALOG_ANSWERS");
    QVERIFY(Dialogs::hasResponder());

    QCOMPARE(Dialogs::question(QStringLiteral("继续？"), QStringLiteral("Velmarin"), Buttons::YesNo),
             Answer::No);
    QCOMPARE(Dialogs::question(QStringLiteral("保存？"), QStringLiteral("Velmarin"), Buttons::OkCancel),
             Answer::Cancel);
    // Each request is on disk at once, before the program goes on.
    QCOMPARE(readRecord(record).size(), 2);
    // A scripted path gets the default suffix too, so /data/我的 文件 comes back ending in .dda.
    QCOMPARE(Dialogs::saveFile(nullptr, QStringLiteral("另存为"), QStringLiteral("/data"),
                               QStringLiteral("a|*.dda|"), QStringLiteral("x"), QStringLiteral("dda")),
             QStringLiteral("/data/我的 文件.dda"));
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFrmAbout"));
    QCOMPARE(Dialogs::exec(&dialog), 7);
    // An answer that means nothing, then none left: the defaults.
    QCOMPARE(Dialogs::question(QStringLiteral("a"), QStringLiteral("t"), Buttons::YesNo), Answer::Yes);
    // With no answers left, a question is accepted, a file chooser returns an empty path and a
    // modal dialog returns 0. The program can therefore run to its end without waiting for anyone.
    QCOMPARE(Dialogs::question(QStringLiteral("b"), QStringLiteral("t"), Buttons::OkCancel), Answer::Ok);
    QCOMPARE(Dialogs::openFile(nullptr, QStringLiteral("打开"), QString(), QString()), QString());
    QCOMPARE(Dialogs::exec(&dialog), 0);
    Dialogs::error(QStringLiteral("错误"), QStringLiteral("Velmarin"));

    const QList<QJsonObject> lines = readRecord(record);
    // Two questions, a save, a modal dialog, two more questions, an open, the dialog again and the
    // error make nine. Requests that got a default answer are recorded as well.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[0].value("kind").toString(), QStringLiteral("question"));
    QCOMPARE(lines[0].value("text").toString(), QStringLiteral("继续？"));
    QCOMPARE(lines[0].value("title").toString(), QStringLiteral("Velmarin"));
    QCOMPARE(lines[0].value("buttons").toString(), QStringLiteral("yesNo"));
    QCOMPARE(lines[1].value("buttons").toString(), QStringLiteral("okCancel"));
    QCOMPARE(lines[2].value("kind").toString(), QStringLiteral("saveFile"));
    QCOMPARE(lines[2].value("directory").toString(), QStringLiteral("/data"));
    QCOMPARE(lines[2].value("filter").toString(), QStringLiteral("a|*.dda|"));
    QCOMPARE(lines[2].value("fileName").toString(), QStringLiteral("x"));
    QCOMPARE(lines[2].value("defaultSuffix").toString(), QStringLiteral("dda"));
    QCOMPARE(lines[3].value("kind").toString(), QStringLiteral("modal"));
    QCOMPARE(lines[3].value("dialogName").toString(), QStringLiteral("TFrmAbout"));
    QCOMPARE(lines[6].value("kind").toString(), QStringLiteral("openFile"));
    QCOMPARE(lines[8].value("kind").toString(), QStringLiteral("error"));
    QCOMPARE(lines[8].value("text").toString(), QStringLiteral("错误"));
}

void TestDialogs::environmentResponderDrivesAProcess()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.jsonl"));
    const QString answers = dir.filePath(QStringLiteral("answers.txt"));
    writeLines(answers, "ok\nno\npath:/data/申请\nresult:1\n");
    QProcess helper;
    // The variables are set for the helper alone, so this process keeps running without a
    // responder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVO_DIALOG_RECORD"), record);
    env.insert(QStringLiteral("KELVO_DIALOG_ANSWERS"), answers);
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(KELVO_COMMONGUI_HELPER), {QStringLiteral("dialogs")});
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n')),
             QStringList({"no", "/data/申请.dda", "1", ""}));
    const QList<QJsonObject> lines = readRecord(record);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].value("kind").toString(), QStringLiteral("message"));
    QCOMPARE(lines[0].value("text").toString(), QStringLiteral("已保存"));
    QCOMPARE(lines[3].value("dialogName").toString(), QStringLiteral("TFrmOptions"));
}

void TestDialogs::realBoxes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("click");
    // Captions are listed in sorted order, as realBoxes sorts those it finds before comparing.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("icon");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("question yes/no") << Kind::Question << Buttons::YesNo << "否"
                                     << QStringList({"否", "是"}) << int(QMessageBox::Question)
                                     << Answer::No;
    QTest::newRow("question ok/cancel") << Kind::Question << Buttons::OkCancel << "确定"
                                        << QStringList({"取消", "确定"}) << int(QMessageBox::Question)
                                        << Answer::Ok;
    QTest::newRow("message") << Kind::Message << Buttons::Ok << "确定" << QStringList({"确定"})
                             << int(QMessageBox::Information) << Answer::Ok;
    QTest::newRow("error") << Kind::Error << Buttons::Ok << "确定" << QStringList({"确定"})
                           << int(QMessageBox::Critical) << Answer::Ok;
}

void TestDialogs::realBoxes()
{
    QFETCH(Kind, kind);
    QFETCH(Buttons, buttons);
    QFETCH(QString, click);
    QFETCH(QStringList, captions);
    QFETCH(int, icon);
    QFETCH(Answer, expected);
    QStringList shown;
    QString title;
    QString text;
    int shownIcon = -1;
    // Must be set up before the box opens. The check fills the locals above by reference, which is
    // sound because the call below returns only once the box is closed.
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            shown << button->text();
        title = box->windowTitle();
        text = box->text();
        shownIcon = int(box->icon());
        // When the expected button is missing the box is still closed, so the test fails in a
        // comparison and doesn't hang.
        if (QPushButton *button = buttonWithText(box, click))
            button->click();
        else
            box->reject();
    });
    // A Windows line break shows as one line break; markup stays text.
    const QString message = QStringLiteral("请先关闭<b>Velmarin</b>；\r\n或者点击【取消】停止升级！");
    // Each of these calls blocks in the event loop of the box until the check has clicked a
    // button.
    if (kind == Kind::Question)
        QCOMPARE(Dialogs::question(message, QStringLiteral("Velmarin"), buttons), expected);
    else if (kind == Kind::Message)
        Dialogs::message(message, QStringLiteral("Velmarin"));
    else
        Dialogs::error(message, QStringLiteral("Velmarin"));
    // The order of buttons in a box depends on the desktop's style, so only the set of captions is
    // compared.
    shown.sort();
    QCOMPARE(shown, captions);
    QCOMPARE(title, QStringLiteral("Velmarin"));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(text, QStringLiteral("请先关闭<b>Velmarin</b>；\n或者点击【取消】停止升级！"));
}

void TestDialogs::realSaveAsksBeforeReplacing()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("申请.dda"));
    writeLines(existing, "x");
    QStringList questions;
    // First the dialog: the bare name of an existing file; then the question
    // whether to replace it, answered 否; the dialog again, now cancelled.
    std::function<void(QWidget *)> step;
    // Counts how often the file dialog was met. Handing step to whenModalShown copies the
    // function, but the copies all refer to this one counter and to the same list of questions.
    int round = 0;
    step = [&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (round++ == 0) {
                dialog->selectFile(QStringLiteral("申请"));
                // Accepting is put off until this check has returned, as it may open the next
                // window and block there.
                QTimer::singleShot(0, dialog, &QDialog::accept);
                // The delay gives the accept above time to run. Polling at once could meet the
                // same file dialog again and take it for the second round, cancelling before any
                // question was asked.
                QTimer::singleShot(50, [&] { whenModalShown(step); });
            } else {
                dialog->reject();
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            if (QPushButton *no = buttonWithText(box, QStringLiteral("否")))
                no->click();
            // Looks for the next window again, as refusing to replace the file must lead back to
            // the file dialog.
            QTimer::singleShot(50, [&] { whenModalShown(step); });
        }
    };
    whenModalShown(step);
    // The existing file was refused and the second dialog cancelled, so the result is an empty
    // path, not the name chosen first.
    QCOMPARE(Dialogs::saveFile(nullptr, QStringLiteral("另存为"), dir.path(),
                               QStringLiteral("药品广告文件 (*.dda)|*.dda|"), QString(),
                               QStringLiteral("dda")),
             QString());
    // Exactly one question: the user must not be asked both by Qt's file dialog and by Dialogs for
    // the same file.
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions[0].contains(QStringLiteral("已存在")), qPrintable(questions[0]));
    // Only the bare name 申请 was chosen, so seeing 申请.dda here proves that the suffix was added
    // before looking for an existing file. Checked the other way round, the file would be replaced
    // without a question.
    QVERIFY2(questions[0].contains(QStringLiteral("申请.dda")), qPrintable(questions[0]));
}

KELVO_REGISTER_TEST(TestDialogs)

#include "TestDialogs.moc"
