/*
 * Stores one host pointer, null at first, without owning it.
 */
#include "TViewHost.h"

namespace {
TViewHost *g_host = nullptr;
}

TViewHost *TViewHost::instance()
{
    return g_host;
}

void TViewHost::setInstance(TViewHost *host)
{
    g_host = host;
}
