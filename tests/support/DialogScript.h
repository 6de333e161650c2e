#pragma once
#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Stands in for the user at the dialog seam for as long as it lives: records
// every request and answers from scripts of replies.
class DialogScript {
public:
    // Acts on a modal window the code under test shows (fills it in, clicks
    // its buttons) and returns the window's result code.
    using ModalHandler = std::function<int(QDialog *)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    // Queues the answer of the next message, question or file dialog; without
    // one a message gets OK, a question OK or 是 and a file dialog "cancelled".
    void answer(Dialogs::Answer answer);
    void choosePath(const QString &path);
    // Queues the handler of the next modal window; without one it is closed
    // at once with result 0, unseen.
    void handleModal(ModalHandler handler);

    const QList<Dialogs::Request> &requests() const { return m_requests; }
    // The texts of all requests, in order (a file dialog's is its caption).
    QStringList texts() const;
    int count(const QString &text) const;
    void clear() { m_requests.clear(); }

private:
    QList<Dialogs::Request> m_requests;
    QList<Dialogs::Reply> m_replies;
    QList<ModalHandler> m_modals;
};
