/*
 * Answers the program's dialog requests from a script that the test fills in beforehand. From
 * construction to destruction the object is the seam's responder, so requests arrive at one
 * private method by way of a lambda that logs them first. The query methods read that log and
 * leave the queued replies alone.
 */
#include "DialogScript.h"

DialogScript::DialogScript()
{
    Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *modal) {
        // Logged before it is answered, so a handler or responder that looks at requests() already
        // finds the current one last.
        m_requests.append(request);
        return reply(request, modal);
    });
}

DialogScript::~DialogScript()
{
    // The responder holds this, so it has to go before the object does.
    Dialogs::setResponder({});
}

// A queued reply wins, then the responder, then the standing reply, then the default. With Cancel
// queued and answerAll(Ok) set, the first question gets Cancel and the second Ok.
Dialogs::Reply DialogScript::reply(const Dialogs::Request &request, QDialog *modal)
{
    Dialogs::Reply reply;
    switch (request.kind) {
    case Dialogs::Kind::Modal:
        if (!m_modals.isEmpty()) {
            // Taken off the queue before it runs, so a further modal window opened by the handler
            // gets the next handler.
            reply.result = m_modals.takeFirst()(modal);
            return reply;
        }
        if (m_standingModal && !m_responder) {
            reply.result = m_standingModal(modal);
            return reply;
        }
        break;
    case Dialogs::Kind::OpenFile:
    case Dialogs::Kind::SaveFile:
    case Dialogs::Kind::Folder:
        if (!m_paths.isEmpty()) {
            reply.path = m_paths.takeFirst();
            return reply;
        }
        break;
    case Dialogs::Kind::Message:
    case Dialogs::Kind::Question:
    case Dialogs::Kind::Error:
        // Messages, questions and errors share this queue: an answer meant for a question goes to
        // a message shown before it.
        if (!m_answers.isEmpty()) {
            reply.answer = m_answers.takeFirst();
            return reply;
        }
        if (m_hasStandingAnswer && !m_responder) {
            reply.answer = m_standingAnswer;
            return reply;
        }
        // Enter presses the default button: 取消/否 where OK/是 loses data.
        if (request.destructive)
            reply.answer = Dialogs::Answer::Cancel;
        break;
    }
    // With a responder set, the default built above is dropped, including Cancel for a destructive
    // request.
    return m_responder ? m_responder(request, modal) : reply;
}

void DialogScript::answer(Dialogs::Answer answer)
{
    m_answers.append(answer);
}

void DialogScript::choosePath(const QString &path)
{
    m_paths.append(path);
}

void DialogScript::handleModal(ModalHandler handler)
{
    m_modals.append(std::move(handler));
}

QList<Dialogs::Request> DialogScript::ofKind(Dialogs::Kind kind) const
{
    QList<Dialogs::Request> found;
    for (const Dialogs::Request &request : m_requests) {
        if (request.kind == kind)
            found << request;
    }
    return found;
}

QStringList DialogScript::texts() const
{
    QStringList list;
    for (const Dialogs::Request &request : m_requests)
        list << request.text;
    return list;
}

QStringList DialogScript::texts(Dialogs::Kind kind) const
{
    QStringList list;
    for (const Dialogs::Request &request : ofKind(kind))
        list << request.text;
    return list;
}

int DialogScript::count(const QString &text) const
{
    // Counts texts equal to this one, not texts that contain it.
    return int(texts().count(text));
}

QStringList DialogScript::shownTexts() const
{
    QStringList list;
    for (const Dialogs::Request &request : m_requests) {
        if (request.kind != Dialogs::Kind::Modal)
            list << request.text;
    }
    return list;
}

QStringList DialogScript::modalNames() const
{
    QStringList names;
    for (const Dialogs::Request &request : ofKind(Dialogs::Kind::Modal))
        names << request.dialogName;
    return names;
}

QStringList DialogScript::summary() const
{
    QStringList out;
    for (const Dialogs::Request &r : m_requests) {
        const bool modal = r.kind == Dialogs::Kind::Modal;
        // The file and folder kinds have no word of their own and come out as "message".
        const QString kind = modal ? QStringLiteral("modal")
                             : r.kind == Dialogs::Kind::Error    ? QStringLiteral("error")
                             : r.kind == Dialogs::Kind::Question ? QStringLiteral("question")
                                                                 : QStringLiteral("message");
        out << kind + QLatin1Char('|') + r.title + QLatin1Char('|') + (modal ? r.dialogName : r.text);
    }
    return out;
}
