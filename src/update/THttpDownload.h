#pragma once
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>


// The updater's HTTP client: a GET of a URL straight into a file, driven to
// its end before Get returns while the event loop runs (so the window keeps
// painting). The body goes to the disk as it arrives, never whole into memory.
class THttpDownload : public QObject {
    Q_OBJECT
public:
    explicit THttpDownload(QObject *parent = nullptr);
    ~THttpDownload() override;

    // Fetches url into the file at path, which is created or overwritten.
    // False on a bad URL, a connection or HTTP error, a transfer that stops
    // before its announced end, no data for StallTimeoutMs(), a file that
    // cannot be written, or Abort(). Each piece written is also handed to
    // sink, when given. With maxBytes above 0 a body that announces or
    // brings more than that fails at once (TooLarge()).
    using Sink = std::function<void(const QByteArray &)>;
    bool Get(const QString &url, const QString &path, const Sink &sink = Sink(), qint64 maxBytes = 0);
    // Ends a running Get with failure.
    void Abort();
    bool IsRunning() const { return m_reply != nullptr; }
    QString ErrorString() const { return m_error; }
    // The last Get failed because the body was larger than allowed.
    bool TooLarge() const { return m_tooLarge; }

    // How long a transfer may go without a byte before it fails: 30 s, or
    // the milliseconds in KELVO_UPDATE_TIMEOUT_MS.
    static int StallTimeoutMs();

signals:
    // The transfer begins: the size the server announces, 0 when none.
    void WorkBegin(qint64 expected);
    // Bytes received so far: 0 when the transfer begins, then after every
    // piece taken, so that a transfer that stalls shows what it brought.
    void Work(qint64 received);
    void Status(const QString &text);

private:
    bool fail(const QString &reason);

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_error;
    bool m_tooLarge = false;
};
