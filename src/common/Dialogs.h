#pragma once
#include <QString>
#include "ProductTitle.h"
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

// The dialog seam: every message box, question, file and folder dialog and
// modal window of the programs is shown through here. Production shows real
// dialogs; tests install a Responder that records each request and answers it.
class Dialogs {
public:
    enum class Kind { Message, Question, Error, OpenFile, SaveFile, Folder, Modal };
    // ContinueReturn: 继续 (Yes) and 返回修改 (No), the default, for going on
    // with a form that has problems.
    enum class Buttons { Ok, OkCancel, YesNo, ContinueReturn };
    enum class Answer { Ok, Cancel, Yes, No };

    // Everything a dialog was asked to show.
    struct Request {
        Kind kind = Kind::Message;
        QString title;
        QString text;             // message text, or the dialog caption for file dialogs
        Buttons buttons = Buttons::Ok;
        QString directory;        // file dialogs: initial folder
        QString filter;           // file dialogs: the "caption|pattern|" pairs as given
        QString fileName;         // save dialog: proposed name
        QString defaultSuffix;    // save dialog: extension added to a bare name
        QString dialogName;       // Modal: the dialog's object name
        // A question whose OK/是 throws the user's work away: its default
        // button, which Enter and Esc press, is 取消/否.
        bool destructive = false;
    };

    // What a responder answers: the button, or the chosen path ("" = cancelled),
    // or the result code of a modal window.
    struct Reply {
        Answer answer = Answer::Ok;
        QString path;
        int result = 0;
    };

    // With a responder installed nothing is shown: each call hands its Request
    // to the responder and returns its Reply. For Modal, modal is the window
    // (the responder may fill it in) and reply.result is returned; for the
    // save dialog a bare returned name still gets defaultSuffix.
    using Responder = std::function<Reply(const Request &, QDialog *modal)>;

    // Installs a responder (tests); an empty function restores real dialogs.
    static void setResponder(Responder responder);
    static bool hasResponder();

    // Called first by every program's main() so that tests can drive the real
    // programs as processes. When the environment variable KELVO_DIALOG_RECORD
    // names a file, no dialog is shown: every request is appended to that file
    // at once as one line of UTF-8 JSON with the keys "kind" ("message",
    // "question", "error", "openFile", "saveFile", "folder", "modal"), "title",
    // "text", "buttons" ("ok", "okCancel", "yesNo", "continueReturn"), "directory", "filter",
    // "fileName", "defaultSuffix", "dialogName" and "destructive" (true for a
    // question whose OK/是 loses data). Each request is answered by
    // the next unused line of the file named by KELVO_DIALOG_ANSWERS (read anew
    // at every request, blank lines skipped): "ok", "cancel", "yes", "no",
    // "path:<path>" (a file dialog's choice) or "result:<n>" (a modal window's
    // result code; "ok"/"yes" give 1 and "cancel"/"no" give 0 there). Without
    // an answer left the default applies: OK for messages, OK or 是 for
    // questions (返回修改 for continueReturn), "" (cancelled) for file
    // dialogs, 0 for modal windows.
    // Without KELVO_DIALOG_RECORD nothing changes.
    static void installFromEnvironment();

    // An OK-only message box.
    static void message(const QString &text, const QString &title = productTitle());
    // A question with OK/Cancel or 是/否; returns the button chosen. OK/是 is
    // the default button.
    static Answer question(const QString &text, const QString &title, Buttons buttons);
    // A question whose OK/是 loses data (unsaved changes, a file replaced or
    // deleted): the same text and buttons, but 取消/否 is the default, so that
    // Enter and Esc keep the data.
    static Answer destructiveQuestion(const QString &text, const QString &title, Buttons buttons);
    // The standard error box showing an error's text.
    static void error(const QString &text, const QString &title);

    // filter is in "caption|pattern|caption|pattern|" form. Returns "" when cancelled.
    static QString openFile(QWidget *parent, const QString &caption, const QString &directory,
                            const QString &filter);
    // Asks before overwriting an existing file; a name typed without extension
    // gets defaultSuffix (without dot) when not empty.
    static QString saveFile(QWidget *parent, const QString &caption, const QString &directory,
                            const QString &filter, const QString &fileName,
                            const QString &defaultSuffix);
    static QString folder(QWidget *parent, const QString &caption, const QString &directory);
    // Shows a window modally and returns its result code.
    static int exec(QDialog *dialog);

    // "a|*.x|b|*.y|" -> "a (*.x);;b (*.y)" as Qt's file dialogs want it.
    static QString toQtFilter(const QString &filter);
};
