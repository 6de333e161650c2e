/*
 * Gives each caller a new TNetworkHttpEngine of its own.
 */
#include "TNetworkHttpPlugin.h"

#include "TNetworkHttpEngine.h"

std::unique_ptr<THttpEngine> TNetworkHttpPlugin::CreateEngine()
{
    return std::make_unique<TNetworkHttpEngine>();
}
