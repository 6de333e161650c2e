/*
 * Passes the name to pthreads for the calling thread, ignoring failure.
 */
#include "PlatformThread.h"

#include <pthread.h>

namespace PlatformThread {

void nameCurrent(const char *name)
{
    pthread_setname_np(pthread_self(), name);
}

} // namespace PlatformThread
