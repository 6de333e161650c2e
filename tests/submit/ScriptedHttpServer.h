#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the tests: records every request and
// answers from a script (by default 200 with the body "ok"). Runs on the
// test's own event loop, which the code under test spins while it waits.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;                 // as sent: path and query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const;
    };
    struct Answer {
        int status = 200;
        QByteArray body = "ok";
        QByteArray contentType = "text/html";
        bool silent = false;               // never answers
    };

    ScriptedHttpServer();
    quint16 port() const { return m_server.serverPort(); }
    QByteArray base() const;               // "http://127.0.0.1:<port>"

    // Queues the answer to the next request; a path's fixed answer wins.
    void answer(const Answer &answer) { m_answers.append(answer); }
    void answer(int status, const QByteArray &body) { answer(Answer{status, body, "text/html", false}); }
    void answerSilently() { answer(Answer{200, {}, {}, true}); }
    // The answer to every request of one path (query ignored).
    void serve(const QByteArray &path, const QByteArray &body, const QByteArray &contentType);

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> targets() const;

private:
    void Accept();
    void Read(QTcpSocket *socket);

    QTcpServer m_server;
    QList<Answer> m_answers;
    QMap<QByteArray, Answer> m_fixed;
    QList<Request> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();
