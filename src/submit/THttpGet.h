#pragma once
#include "THttpResult.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class THttpEngine;

// One plain HTTP GET at a time, waited for in a local event loop so that the
// window that asked goes on painting and can offer to cancel. No proxy, no
// authentication, no redirects followed; only a 2xx answer that arrived whole
// within its cap and its deadline counts as one.
// The exchange runs in the plugin KelvoHttp of the bin folder (THttpEngine),
// loaded at the first request.
class THttpGet : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 60000;
    // The answers of the test and the upload are a few bytes.
    static constexpr qint64 DefaultMaxAnswerBytes = 1 << 20;
    using Result = THttpResult;

    explicit THttpGet(const QString &binPath, QObject *parent = nullptr);
    ~THttpGet() override;

    // The plugin's file in the bin folder.
    static QString PluginPath(const QString &binPath);

    // A request whose answer is not whole this long after it started gives
    // up, however steadily bytes arrive.
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int Timeout() const { return m_timeoutMs; }
    // An answer whose body passes this many bytes is a failure.
    void SetMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    // Sends the URL exactly as encoded and returns when the answer is in, the
    // request failed, timed out or was cancelled.
    Result Get(const QByteArray &url);
    // Ends the running request as cancelled; nothing when none runs.
    void Cancel();
    bool IsRunning() const { return m_running; }

signals:
    // Around every request, for the window's "under way" state.
    void Started();
    void Finished();

private:
    // The engine, the plugin loaded at the first call; null with *error set
    // when it cannot be loaded.
    THttpEngine *Engine(QString *error);

    QString m_binPath;
    std::unique_ptr<THttpEngine> m_engine;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maxAnswerBytes = DefaultMaxAnswerBytes;
    bool m_running = false;
};
