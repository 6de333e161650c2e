#include "TFontPreload.h"

#include <QFontDatabase>
#include <QStringList>

TFontPreload::TFontPreload()
    : m_thread([] { QFontDatabase::families(); })
{
}

TFontPreload::~TFontPreload()
{
    m_thread.join();
}
