#pragma once
#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Stands in for the user at the dialog seam for as long as it lives: records
// every request and answers it, from queues of replies first, then from the
// standing answers, else as a user who just presses Enter would.
class DialogScript {
public:
    // Acts on a modal window the code under test shows (fills it in, clicks
    // its buttons) and returns the window's result code.
    using ModalHandler = std::function<int(QDialog *)>;
    // Answers any request; modal is the window of a modal request.
    using Responder = std::function<Dialogs::Reply(const Dialogs::Request &, QDialog *modal)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    // Queues the answer of the next message or question.
    void answer(Dialogs::Answer answer);
    // Queues the choice of the next file or folder dialog.
    void choosePath(const QString &path);
    // Queues the handler of the next modal window.
    void handleModal(ModalHandler handler);

    // What every request gets when nothing is queued for it. Without these a
    // message gets OK, a question OK or 是 (取消 or 否 where that keeps data
    // the other would lose), a file dialog "cancelled" and a modal window is
    // closed at once with result 0, unseen.
    void answerAll(Dialogs::Answer answer) { m_standingAnswer = answer; m_hasStandingAnswer = true; }
    void handleModals(ModalHandler handler) { m_standingModal = std::move(handler); }
    // Answers every request itself (after the queues), in place of the above.
    void respondWith(Responder responder) { m_responder = std::move(responder); }

    const QList<Dialogs::Request> &requests() const { return m_requests; }
    QList<Dialogs::Request> ofKind(Dialogs::Kind kind) const;
    int count(Dialogs::Kind kind) const { return int(ofKind(kind).size()); }
    // The texts of all requests, in order (a file dialog's is its caption).
    QStringList texts() const;
    QStringList texts(Dialogs::Kind kind) const;
    int count(const QString &text) const;
    // The texts of all but the modal windows, and the names of those.
    QStringList shownTexts() const;
    QStringList modalNames() const;
    // "kind|title|text", a modal window's with its name for the text.
    QStringList summary() const;
    void clear() { m_requests.clear(); }

private:
    Dialogs::Reply reply(const Dialogs::Request &request, QDialog *modal);

    QList<Dialogs::Request> m_requests;
    QList<Dialogs::Answer> m_answers;
    QStringList m_paths;
    QList<ModalHandler> m_modals;
    Dialogs::Answer m_standingAnswer = Dialogs::Answer::Ok;
    bool m_hasStandingAnswer = false;
    ModalHandler m_standingModal;
    Responder m_responder;
};
