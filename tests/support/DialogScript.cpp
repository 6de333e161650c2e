#include "DialogScript.h"

DialogScript::DialogScript()
{
    Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *modal) {
        m_requests.append(request);
        Dialogs::Reply reply;
        if (request.kind == Dialogs::Kind::Modal) {
            if (!m_modals.isEmpty())
                reply.result = m_modals.takeFirst()(modal);
            return reply;
        }
        if (!m_replies.isEmpty())
            return m_replies.takeFirst();
        return reply;
    });
}

DialogScript::~DialogScript()
{
    Dialogs::setResponder({});
}

void DialogScript::answer(Dialogs::Answer answer)
{
    Dialogs::Reply reply;
    reply.answer = answer;
    m_replies.append(reply);
}

void DialogScript::choosePath(const QString &path)
{
    Dialogs::Reply reply;
    reply.path = path;
    m_replies.append(reply);
}

void DialogScript::handleModal(ModalHandler handler)
{
    m_modals.append(std::move(handler));
}

QStringList DialogScript::texts() const
{
    QStringList list;
    for (const Dialogs::Request &request : m_requests)
        list << request.text;
    return list;
}

int DialogScript::count(const QString &text) const
{
    return int(texts().count(text));
}
