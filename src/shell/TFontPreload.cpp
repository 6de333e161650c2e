#include "TFontPreload.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <pthread.h>
#endif

TFontPreload::TFontPreload()
    : m_thread([] {
#ifdef Q_OS_LINUX
        // Named, so that the system's thread lists show what it is.
        pthread_setname_np(pthread_self(), ThreadName);
#endif
        QFontDatabase::families();
    })
{
}

TFontPreload::~TFontPreload()
{
    m_thread.join();
}
