#include "TFontPreload.h"

#include "PlatformThread.h"

#include <QFontDatabase>
#include <QStringList>

TFontPreload::TFontPreload()
    : m_thread([] {
        // Named, so that the system's thread lists show what it is.
        PlatformThread::nameCurrent(ThreadName);
        QFontDatabase::families();
    })
{
}

TFontPreload::~TFontPreload()
{
    m_thread.join();
}
