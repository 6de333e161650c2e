#pragma once
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QNetworkReply;

// The updater's HTTP client: a GET of a URL straight into a file. It runs
// on the event loop and says when it is done (Finished); the body goes to
// the disk as it arrives, never whole into memory.
class THttpDownload : public QObject {
    Q_OBJECT
public:
    explicit THttpDownload(QObject *parent = nullptr);
    ~THttpDownload() override;

    // Starts fetching url into the file at path, which is created or
    // overwritten; Finished follows, never before Start returns. It fails on
    // a bad URL, a connection or HTTP error, a transfer that stops before
    // its announced end, no data for StallTimeoutMs(), a file that cannot be
    // written, or Abort(). Each piece written is also handed to sink, when
    // given. With maxBytes above 0 a body that announces or brings more
    // than that fails at once (TooLarge()).
    using Sink = std::function<void(const QByteArray &)>;
    void Start(const QString &url, const QString &path, const Sink &sink = Sink(), qint64 maxBytes = 0);
    // Ends a running transfer with failure.
    void Abort();
    bool IsRunning() const { return m_transfer != nullptr; }
    QString ErrorString() const { return m_error; }
    // The last transfer failed because the body was larger than allowed.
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
    void Finished(bool ok);

private:
    struct Transfer;
    void metaData();
    void drain();
    void ended();
    void refuse(bool tooLarge);
    void failLater(const QString &reason);

    QNetworkAccessManager m_manager;
    std::unique_ptr<Transfer> m_transfer;
    QString m_error;
    bool m_tooLarge = false;
};
