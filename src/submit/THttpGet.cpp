/*
 * Guards a single HTTP request at a time and leaves the exchange to an engine from a plugin. Get
 * parses the URL, adds the limits, obtains the engine and brackets the call with Started and
 * Finished. Refusals before that point return an error without either signal.
 */
#include "THttpGet.h"

#include "THttpEngine.h"
#include "PlatformFiles.h"
#include "THttpTarget.h"

#include <QDir>
#include <QPluginLoader>

THttpGet::THttpGet(const QString &binPath, QObject *parent)
    : QObject(parent)
    , m_binPath(binPath)
{
}

THttpGet::~THttpGet() = default;

QString THttpGet::PluginPath(const QString &binPath)
{
    return QDir(binPath).filePath(PlatformFiles::pluginFile(QStringLiteral("KelvoHttp")));
}

THttpEngine *THttpGet::Engine(QString *error)
{
    if (m_engine)
        return m_engine.get();
    // The library stays loaded once loaded: the engine's code lives in it.
    const QString path = PluginPath(m_binPath);
    QPluginLoader loader(path);
    auto *factory = qobject_cast<THttpEngineFactory *>(loader.instance());
    if (!factory) {
        *error = QStringLiteral("无法载入网络模块“%1”：%2").arg(PlatformFiles::displayPath(path), loader.errorString());
        return nullptr;
    }
    m_engine = factory->CreateEngine();
    return m_engine.get();
}

THttpGet::Result THttpGet::Get(const QByteArray &url)
{
    Result result;
    // Events are handled during the wait, so a second Get can arrive before the first has
    // returned.
    if (m_running) {
        result.error = QStringLiteral("另一个请求正在进行");
        return result;
    }
    THttpRequest request;
    if (!THttpTarget::Parse(url, &request, &result.error))
        return result;
    request.deadlineMs = m_timeoutMs;
    request.maxAnswerBytes = m_maxAnswerBytes;
    THttpEngine *engine = Engine(&result.error);
    if (!engine)
        return result;
    m_running = true;
    emit Started();
    result = engine->Get(request);
    // Cleared before Finished, so slots already see IsRunning() as false.
    m_running = false;
    emit Finished();
    return result;
}

void THttpGet::Cancel()
{
    if (m_running)
        m_engine->Cancel();
}
