#pragma once
#include <QString>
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
    enum class Buttons { Ok, OkCancel, YesNo };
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
    };

    // What a responder answers: the button, or the chosen path ("" = cancelled),
    // or the result code of a modal window.
    struct Reply {
        Answer answer = Answer::Ok;
        QString path;
        int result = 0;
    };

    using Responder = std::function<Reply(const Request &, QDialog *modal)>;

    // Installs a responder (tests); an empty function restores real dialogs.
    static void setResponder(Responder responder);
    static bool hasResponder();

    // An OK-only message box.
    static void message(const QString &text, const QString &title = QStringLiteral("Velmarin"));
    // A question with OK/Cancel or 是/否; returns the button chosen.
    static Answer question(const QString &text, const QString &title, Buttons buttons);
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
