#pragma once
#include "THttpRequest.h"
#include "THttpResult.h"

#include <QtPlugin>

#include <memory>

// The HTTP exchange itself. It lives in the plugin KelvoHttp beside the
// programs (src/submit/http), so that Qt Network is loaded only when a dialog
// first sends a request instead of at every start of Kelvo; THttpGet loads it.
class THttpEngine {
public:
    virtual ~THttpEngine() = default;
    // Sends the GET and returns when the answer is whole, the request failed
    // or was cancelled, the answer passed its cap or the deadline passed.
    virtual THttpResult Get(const THttpRequest &request) = 0;
    // Ends the running request as cancelled; nothing when none runs.
    virtual void Cancel() = 0;
};

// What the plugin's root object offers.
class THttpEngineFactory {
public:
    virtual ~THttpEngineFactory() = default;
    virtual std::unique_ptr<THttpEngine> CreateEngine() = 0;
};

#define THttpEngineFactory_iid "Tamrel.Kelvo.THttpEngineFactory/2"
Q_DECLARE_INTERFACE(THttpEngineFactory, THttpEngineFactory_iid)
