/*
 * Sends one GET at a time through an engine that a plugin supplies on first use. Get refuses a
 * second call while one runs, checks the address, obtains the engine and brackets the exchange
 * with Started and Finished. Cancel reaches that same engine while Get is still waiting for its
 * answer.
 */
#include "THttpGet.h"

#include "THttpEngine.h"

#include <QDir>
#include <QPluginLoader>
#include <QUrl>

THttpGet::THttpGet(const QString &binPath, QObject *parent)
    : QObject(parent)
    , m_binPath(binPath)
{
}

THttpGet::~THttpGet() = default;

QString THttpGet::PluginPath(const QString &binPath)
{
#ifdef Q_OS_WIN
    return QDir(binPath).filePath(QStringLiteral("KelvoHttp.dll"));
#else
    return QDir(binPath).filePath(QStringLiteral("KelvoHttp.so"));
#endif
}

THttpEngine *THttpGet::Engine(QString *error)
{
    if (m_engine)
        return m_engine.get();
    // The library stays loaded once loaded: the engine's code lives in it.
    const QString path = PluginPath(m_binPath);
    QPluginLoader loader(path);
    auto *factory = qobject_cast<THttpEngineFactory *>(loader.instance());
    // Null both when the library cannot be loaded and when its root object lacks the interface.
    // m_engine stays empty, so the next request tries again.
    if (!factory) {
        *error = QStringLiteral("无法载入网络模块“%1”：%2").arg(QDir::toNativeSeparators(path), loader.errorString());
        return nullptr;
    }
    m_engine = factory->CreateEngine();
    return m_engine.get();
}

THttpGet::Result THttpGet::Get(const QByteArray &url)
{
    Result result;
    if (m_running) {
        result.error = QStringLiteral("另一个请求正在进行");
        return result;
    }
    const QUrl target = QUrl::fromEncoded(url, QUrl::TolerantMode);
    // A relative address such as "host/page" parses as valid but has neither scheme nor host.
    if (!target.isValid() || target.scheme().isEmpty() || target.host().isEmpty()) {
        result.error = QStringLiteral("地址无效：") + QString::fromLatin1(url);
        return result;
    }
    THttpEngine *engine = Engine(&result.error);
    if (!engine)
        return result;
    // Set before Started, so that a slot calling Get is refused, and cleared before Finished, so
    // that a slot there may send the next request.
    m_running = true;
    emit Started();
    result = engine->Get(target, m_timeoutMs);
    m_running = false;
    emit Finished();
    return result;
}

void THttpGet::Cancel()
{
    if (m_running)
        m_engine->Cancel();
}
