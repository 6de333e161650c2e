/*
 * Shows the program's messages, questions, file choosers and modal dialogs, or has one
 * process-wide responder answer them in place of the user. The dialog functions share a path: with
 * a responder set they fill a Request and return what its Reply says, otherwise they show the real
 * box or dialog. Without a QApplication, box texts go to standard error and the choosers return an
 * empty path. installFromEnvironment sets a responder that appends the requests to one file and
 * takes its answers line by line from another. The responder is looked up at the time of the call,
 * so it must be set before the dialogs it is to answer.
 */
#include "Dialogs.h"
#include "PlatformFiles.h"

#include <QRegularExpression>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

Dialogs::Responder &currentResponder()
{
    // Made at the first call, so it does not depend on the order in which other statics are set
    // up. An empty function means that real dialogs are shown.
    static Dialogs::Responder responder;
    return responder;
}

// Message boxes need a widget application; a console program gets the text on
// standard error instead of a crash.
bool canShowWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

QWidget *activeParent()
{
    // May be null, when no window of the program is active; the box then has no parent.
    return canShowWidgets() ? QApplication::activeWindow() : nullptr;
}

QString withoutLeadingDot(const QString &suffix)
{
    // Callers may write ".dda" or "dda"; both give "dda".
    return suffix.startsWith(QLatin1Char('.')) ? suffix.mid(1) : suffix;
}

// What the user gets from a save dialog for a name typed without extension.
QString applyDefaultSuffix(const QString &path, const QString &defaultSuffix)
{
    const QString suffix = withoutLeadingDot(defaultSuffix);
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    const QFileInfo info(path);
    // With the default "dda", "/tmp/a" becomes "/tmp/a.dda", while "/tmp/a.txt" keeps the
    // extension it has and "/tmp/" is left alone as the name of a folder.
    if (!info.suffix().isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

// The answer a question returns must be one of its own two buttons.
Dialogs::Answer fitToButtons(Dialogs::Answer answer, Dialogs::Buttons buttons)
{
    using A = Dialogs::Answer;
    // Ok and Yes count as the same, so a responder that says Ok to a yes/no question gives Yes. An
    // answer that is neither becomes the negative button, except in a box whose one button is Ok.
    const bool positive = answer == A::Ok || answer == A::Yes;
    switch (buttons) {
    case Dialogs::Buttons::Ok:
        return A::Ok;
    case Dialogs::Buttons::OkCancel:
        return positive ? A::Ok : A::Cancel;
    case Dialogs::Buttons::YesNo:
    case Dialogs::Buttons::ContinueReturn:
        return positive ? A::Yes : A::No;
    }
    return answer;
}

// What a message box or question shows, as a responder receives it.
Dialogs::Request boxRequest(Dialogs::Kind kind, const QString &text, const QString &title,
                            Dialogs::Buttons buttons)
{
    Dialogs::Request request;
    request.kind = kind;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    return request;
}

Dialogs::Reply ask(const Dialogs::Request &request, QDialog *modal = nullptr)
{
    // Call this with a responder set: calling an empty std::function throws. The modal pointer is
    // passed for Dialogs::exec alone, so that a responder can work on the dialog itself.
    return currentResponder()(request, modal);
}

void writeToConsole(const QString &title, const QString &text)
{
    const QByteArray line = (title + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// Keys typed before a box could be seen were meant for the field being typed
// in, not for the box: a space or Enter typed ahead must not answer it. Until
// the box has been painted and a person could have read it, it takes no key,
// nor the release of a key it did not take.
class TypeAheadGuard : public QObject {
public:
    static constexpr int ReactionMs = 350;

    // The filter sits on the application because key events go to the focused child, such as a
    // button, and a filter on the box would not see them. qApp must therefore exist while the
    // guard lives.
    explicit TypeAheadGuard(QWidget *box) : m_box(box) { qApp->installEventFilter(this); }
    ~TypeAheadGuard() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // The first paint alone starts the clock; if later repaints restarted it, a box that
            // is redrawn often would stay deaf to the keyboard.
            if (watched == m_box && !m_painted.isValid())
                m_painted.start();
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
            if (inBox(watched))
                return swallow(event->type(), static_cast<QKeyEvent *>(event)->key());
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool inBox(QObject *watched) const
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys for other windows pass untouched, and so do events watched on objects that are not
        // widgets.
        return widget && widget->window() == m_box;
    }
    bool ready() const { return m_painted.isValid() && m_painted.elapsed() >= ReactionMs; }
    bool swallow(QEvent::Type type, int key)
    {
        // A release follows the fate of its press. A space pressed 300 ms after the paint is
        // swallowed and remembered; its release at 400 ms is swallowed too, though the box is
        // ready by then, and the key is forgotten, so the next press counts in full.
        if (type == QEvent::KeyRelease)
            return m_swallowed.remove(key) || !ready();
        if (ready())
            return false;
        // A ShortcutOverride is swallowed as well but not remembered, since it has no release of
        // its own.
        if (type == QEvent::KeyPress)
            m_swallowed.insert(key);
        return true;
    }

    QWidget *m_box;
    QElapsedTimer m_painted;
    // Key codes whose press was swallowed and whose release is still to come.
    QSet<int> m_swallowed;
};

int runBox(QMessageBox &box)
{
    // Needs a name: a temporary would be destroyed at the end of this line, before exec() runs. As
    // it is, the filter goes when the box has been answered.
    const TypeAheadGuard guard(&box);
    return box.exec();
}

// The buttons of a box; the default and escape buttons are the negative one
// when the positive one loses data.
void addButtons(QMessageBox &box, Dialogs::Buttons buttons, bool destructive)
{
    switch (buttons) {
    case Dialogs::Buttons::Ok:
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.setDefaultButton(QMessageBox::Ok);
        // Esc and the window's close button then count as Ok, the one answer there is.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Dialogs::Buttons::OkCancel:
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(destructive ? QMessageBox::Cancel : QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Dialogs::Buttons::YesNo:
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("否"));
        box.setDefaultButton(destructive ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Dialogs::Buttons::ContinueReturn:
        // Continuing is Yes and going back is No, which is how showBox returns them. The default
        // is No whatever destructive says, so a hasty Enter leads back to the editing.
        box.addButton(QMessageBox::No)->setText(QStringLiteral("返回修改"));
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("继续"));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
}

// A real message box with the captions of a Chinese system.
Dialogs::Answer showBox(QMessageBox::Icon icon, const QString &text, const QString &title,
                        Dialogs::Buttons buttons, bool destructive = false)
{
    if (!canShowWidgets()) {
        writeToConsole(title, text);
        return fitToButtons(Dialogs::Answer::Ok, buttons);
    }
    // Message texts are plain text that may carry Windows line breaks.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Made without buttons, because addButtons adds them with their captions and chooses the
    // default.
    QMessageBox box(icon, title, shown, QMessageBox::NoButton, activeParent());
    box.setTextFormat(Qt::PlainText);
    addButtons(box, buttons, destructive);
    switch (runBox(box)) {
    case QMessageBox::Ok:
        return Dialogs::Answer::Ok;
    case QMessageBox::Yes:
        return Dialogs::Answer::Yes;
    case QMessageBox::No:
        return Dialogs::Answer::No;
    default:
        return Dialogs::Answer::Cancel;
    }
}

// Does not ask for a responder itself: saveFile, its one caller, has returned before this point
// when one is set. Being destructive, the box has No as its default, so Enter and Esc both keep
// the existing file.
bool confirmReplace(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("确认另存为"),
                    QStringLiteral("%1 已存在。\n要替换它吗？").arg(PlatformFiles::displayPath(path)),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    addButtons(box, Dialogs::Buttons::YesNo, true);
    return runBox(box) == QMessageBox::Yes;
}

// --- the responder that records to a file for tests of real processes ---

QString kindName(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Message: return QStringLiteral("message");
    case Dialogs::Kind::Question: return QStringLiteral("question");
    case Dialogs::Kind::Error: return QStringLiteral("error");
    case Dialogs::Kind::OpenFile: return QStringLiteral("openFile");
    case Dialogs::Kind::SaveFile: return QStringLiteral("saveFile");
    case Dialogs::Kind::Folder: return QStringLiteral("folder");
    case Dialogs::Kind::Modal: return QStringLiteral("modal");
    }
    return QString();
}

QString buttonsName(Dialogs::Buttons buttons)
{
    switch (buttons) {
    case Dialogs::Buttons::Ok: return QStringLiteral("ok");
    case Dialogs::Buttons::OkCancel: return QStringLiteral("okCancel");
    case Dialogs::Buttons::YesNo: return QStringLiteral("yesNo");
    case Dialogs::Buttons::ContinueReturn: return QStringLiteral("continueReturn");
    }
    return QString();
}

QByteArray requestLine(const Dialogs::Request &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), kindName(r.kind));
    o.insert(QStringLiteral("title"), r.title);
    o.insert(QStringLiteral("text"), r.text);
    o.insert(QStringLiteral("buttons"), buttonsName(r.buttons));
    o.insert(QStringLiteral("directory"), r.directory);
    o.insert(QStringLiteral("filter"), r.filter);
    o.insert(QStringLiteral("fileName"), r.fileName);
    o.insert(QStringLiteral("defaultSuffix"), r.defaultSuffix);
    o.insert(QStringLiteral("dialogName"), r.dialogName);
    o.insert(QStringLiteral("destructive"), r.destructive);
    // Compact JSON holds no line break, and one inside a text is written as an escape, so a
    // request takes exactly one line of the record.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

void appendRecord(const QString &path, const Dialogs::Request &request)
{
    // Opened anew for each request and closed at the end, so that a test can read the record while
    // the program is still running.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // A record that cannot be opened is reported, but the request still gets its answer.
        writeToConsole(QStringLiteral("KELVO_DIALOG_RECORD"), file.errorString());
        return;
    }
    file.write(requestLine(request));
    file.flush();
}

// The answer when the script has none: no answers file, its lines used up, or a line that is not
// understood. A question gets its positive button, except that ContinueReturn gets No as its box
// would by default; the other kinds keep the values a new Reply has.
Dialogs::Reply defaultReply(const Dialogs::Request &request)
{
    Dialogs::Reply reply;
    if (request.kind == Dialogs::Kind::Question)
        reply.answer = request.buttons == Dialogs::Buttons::ContinueReturn
                           ? Dialogs::Answer::No
                           : fitToButtons(Dialogs::Answer::Ok, request.buttons);
    return reply;
}

// One line of the answers file; false for a line that means nothing.
bool parseAnswer(const QString &line, Dialogs::Reply &reply)
{
    static const QString pathPrefix = QStringLiteral("path:");
    static const QString resultPrefix = QStringLiteral("result:");
    const QString word = line.trimmed();
    // The four words set both answer and result, so that "ok" serves a question as well as a modal
    // dialog, whichever field the caller reads.
    if (word == QLatin1String("ok")) {
        reply.answer = Dialogs::Answer::Ok;
        reply.result = QDialog::Accepted;
    } else if (word == QLatin1String("yes")) {
        reply.answer = Dialogs::Answer::Yes;
        reply.result = QDialog::Accepted;
    } else if (word == QLatin1String("cancel")) {
        reply.answer = Dialogs::Answer::Cancel;
        reply.result = QDialog::Rejected;
    } else if (word == QLatin1String("no")) {
        reply.answer = Dialogs::Answer::No;
        reply.result = QDialog::Rejected;
    } else if (line.startsWith(pathPrefix)) {
        // The path keeps its own spaces.
        QString path = line.mid(pathPrefix.size());
        // Left over from a Windows line end, as answerLines splits at '\n' alone. The prefix is
        // looked for in the untrimmed line, so "path:" must stand at its very start; with nothing
        // after it the path is empty, as after a cancelled chooser.
        if (path.endsWith(QLatin1Char('\r')))
            path.chop(1);
        reply.path = path;
    } else if (word.startsWith(resultPrefix)) {
        bool ok = false;
        // "result:2" makes the modal dialog return 2 and leaves the answer at its default;
        // "result:x" is not a number, and the line is refused.
        reply.result = word.mid(resultPrefix.size()).trimmed().toInt(&ok);
        return ok;
    } else {
        return false;
    }
    return true;
}

QStringList answerLines(const QString &path)
{
    QFile file(path);
    // A missing file means no answers, not an error; the requests then get their default replies.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    const QList<QByteArray> raw = file.readAll().split('\n');
    for (const QByteArray &bytes : raw) {
        const QString line = QString::fromUtf8(bytes);
        // Blank lines are dropped here and so use up no request.
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

struct RecordingState {
    QString recordPath;
    QString answersPath;
    // How many non-blank lines of the answers file have been used; the index of the next one.
    int consumed = 0;
};

Dialogs::Reply answerFromFiles(RecordingState &state, const Dialogs::Request &request)
{
    appendRecord(state.recordPath, request);
    Dialogs::Reply reply = defaultReply(request);
    // Read again at each request, so that a test may append answers while the program runs. Lines
    // already used must stay in place, as consumed counts from the top of the file.
    const QStringList lines = answerLines(state.answersPath);
    if (state.consumed >= lines.size())
        return reply;
    // The line is used up even if it turns out to mean nothing: with "maybe" and then "yes", the
    // first request gets its default reply and the second gets Yes.
    const QString line = lines.at(state.consumed++);
    Dialogs::Reply scripted;
    if (!parseAnswer(line, scripted)) {
        writeToConsole(QStringLiteral("KELVO_DIALOG_ANSWERS"),
                       QStringLiteral("unknown answer \"%1\"").arg(line.trimmed()));
        return reply;
    }
    return scripted;
}

} // namespace

void Dialogs::setResponder(Responder responder)
{
    // An empty function removes the responder and brings the real dialogs back.
    currentResponder() = std::move(responder);
}

bool Dialogs::hasResponder()
{
    return static_cast<bool>(currentResponder());
}

void Dialogs::installFromEnvironment()
{
    const QString record = qEnvironmentVariable("KELVO_DIALOG_RECORD");
    // The record path is what switches this on; an answers path alone has no effect.
    if (record.isEmpty())
        return;
    // Shared, because std::function copies what its lambda holds: a state held by value would be
    // counted on separately in each copy, and answers would be given twice.
    auto state = std::make_shared<RecordingState>();
    state->recordPath = record;
    state->answersPath = qEnvironmentVariable("KELVO_DIALOG_ANSWERS");
    // The dialog pointer is ignored: a scripted modal dialog is not run, its result is just
    // returned.
    setResponder([state](const Request &request, QDialog *) {
        return answerFromFiles(*state, request);
    });
}

void Dialogs::message(const QString &text, const QString &title)
{
    if (hasResponder()) {
        ask(boxRequest(Kind::Message, text, title, Buttons::Ok));
        return;
    }
    showBox(QMessageBox::Information, text, title, Buttons::Ok);
}

Dialogs::Answer Dialogs::question(const QString &text, const QString &title, Buttons buttons)
{
    // The responder's answer is fitted to the buttons, so a caller can rely on getting one that
    // the box could have given.
    if (hasResponder())
        return fitToButtons(ask(boxRequest(Kind::Question, text, title, buttons)).answer, buttons);
    return showBox(QMessageBox::Question, text, title, buttons);
}

Dialogs::Answer Dialogs::destructiveQuestion(const QString &text, const QString &title, Buttons buttons)
{
    if (hasResponder()) {
        Request request = boxRequest(Kind::Question, text, title, buttons);
        // Lets a responder tell this question from a harmless one; in a real box the same flag
        // moves the default to the negative button.
        request.destructive = true;
        return fitToButtons(ask(request).answer, buttons);
    }
    return showBox(QMessageBox::Question, text, title, buttons, true);
}

void Dialogs::error(const QString &text, const QString &title)
{
    if (hasResponder()) {
        ask(boxRequest(Kind::Error, text, title, Buttons::Ok));
        return;
    }
    showBox(QMessageBox::Critical, text, title, Buttons::Ok);
}

QString Dialogs::openFile(QWidget *parent, const QString &caption, const QString &directory,
                          const QString &filter)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::OpenFile;
        // For the choosers the caption travels in text, and title is left unset.
        request.text = caption;
        request.directory = directory;
        request.filter = filter;
        return ask(request).path;
    }
    if (!canShowWidgets())
        return QString();
    QFileDialog dialog(parent ? parent : activeParent(), caption, directory, toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString Dialogs::saveFile(QWidget *parent, const QString &caption, const QString &directory,
                          const QString &filter, const QString &fileName,
                          const QString &defaultSuffix)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::SaveFile;
        request.text = caption;
        request.directory = directory;
        request.filter = filter;
        request.fileName = fileName;
        request.defaultSuffix = defaultSuffix;
        // A responder's path is completed just as a typed one is: "/tmp/a" with the default "dda"
        // comes back as "/tmp/a.dda". An empty path, meaning cancelled, stays empty. The question
        // about replacing an existing file is not asked on this way.
        return applyDefaultSuffix(ask(request).path, defaultSuffix);
    }
    if (!canShowWidgets())
        return QString();
    QWidget *owner = parent ? parent : activeParent();
    QFileDialog dialog(owner, caption, directory, toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Our own question, so that it speaks the user's language like the rest.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(withoutLeadingDot(defaultSuffix));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // Goes round until the user cancels, names a new file or agrees to replace an existing one.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // The suffix must be on before the check below, which has to look at the file that will
        // really be written. A name that the dialog has already completed is not changed again.
        const QString chosen = applyDefaultSuffix(dialog.selectedFiles().value(0), defaultSuffix);
        if (chosen.isEmpty())
            return QString();
        if (!QFileInfo::exists(chosen) || confirmReplace(&dialog, chosen))
            return chosen;
        // After a No the chooser opens again with the refused name still in it, ready to be
        // altered.
        dialog.selectFile(chosen);
    }
}

QString Dialogs::folder(QWidget *parent, const QString &caption, const QString &directory)
{
    if (hasResponder()) {
        Request request;
        request.kind = Kind::Folder;
        request.text = caption;
        request.directory = directory;
        return ask(request).path;
    }
    if (!canShowWidgets())
        return QString();
    return QFileDialog::getExistingDirectory(parent ? parent : activeParent(), caption, directory,
                                             QFileDialog::ShowDirsOnly);
}

// Runs a modal dialog and returns its result code. With a responder set the dialog is not shown
// here; the responder gets it with its title and object name, may fill it in or run it, and its
// result is returned. A null dialog counts as rejected.
int Dialogs::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (hasResponder()) {
        Request request;
        request.kind = Kind::Modal;
        request.title = dialog->windowTitle();
        request.dialogName = dialog->objectName();
        return ask(request, dialog).result;
    }
    return dialog->exec();
}

QString Dialogs::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of caption and pattern; a lone caption at the end has no pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString caption = parts.at(i);
        const QString pattern = parts.at(i + 1).trimmed();
        // An empty pair, as extra bars at the end leave it, would otherwise show as a filter
        // without a name.
        if (caption.isEmpty() && pattern.isEmpty())
            continue;
        // Windows separates the patterns of one filter by ';', Qt by spaces.
        QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        const QString shown = QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        // "药品广告文件 (*.dda)|*.dda": the caption names its patterns already.
        QString named = caption.trimmed();
        if (named.endsWith(QLatin1Char(')')) && named.contains(QLatin1Char('('))) {
            // Takes out what stands between the last brackets. In "药品广告文件 (*.dda)", 14 characters
            // long, the bracket opens at 7, so the 14 - 7 - 2 = 5 characters from 8 on are
            // "*.dda".
            const qsizetype open = named.lastIndexOf(QLatin1Char('('));
            QStringList own = named.mid(open + 1, named.size() - open - 2)
                                  .split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
            // When the caption lists the same patterns in the same order, its own brackets give
            // way to the new ones, so that the user does not see them twice. When they differ, the
            // caption stays whole and the real patterns follow it.
            if (own == patterns) {
                filters.append(named.left(open).trimmed() + QLatin1Char(' ') + shown);
                continue;
            }
        }
        filters.append(caption + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}
