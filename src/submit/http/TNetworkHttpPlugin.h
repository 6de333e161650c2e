#pragma once
#include "THttpEngine.h"

#include <QObject>

// The root object of the plugin KelvoHttp: makes the Qt Network engines.
class TNetworkHttpPlugin : public QObject, public THttpEngineFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID THttpEngineFactory_iid)
    Q_INTERFACES(THttpEngineFactory)
public:
    std::unique_ptr<THttpEngine> CreateEngine() override;
};
