/*
 * Does nothing with the name, so callers need no platform check.
 */
#include "PlatformThread.h"

#include <QtGlobal>

namespace PlatformThread {

void nameCurrent(const char *name)
{
    Q_UNUSED(name);
}

} // namespace PlatformThread
