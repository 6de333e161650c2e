#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#if defined(KELVO_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
    : m_thread([this] { run(); })
{
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::applicationReady()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_applicationReady = true;
    }
    m_changed.notify_all();
}

void FontWarmUp::wait()
{
    {
        // Without an application object the thread stops after the system part.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = !m_applicationReady;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FontWarmUp::run()
{
#if defined(KELVO_HAVE_FONTCONFIG)
    // Parses the configuration files and maps the font caches; Qt's own
    // FcInit() later finds the work done.
    FcInit();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_applicationReady || m_cancelled; });
    if (m_cancelled)
        return;
    lock.unlock();
    // Qt's font database is guarded by its own lock, and the fontconfig
    // platforms make their font database with the application object; the
    // GUI thread's first font simply waits for this when it comes early.
    QFontDatabase::families();
#else
    // Elsewhere the platform's font database may be made at its first use,
    // which is not safe from two threads: Qt fills it on the GUI thread.
#endif
}
