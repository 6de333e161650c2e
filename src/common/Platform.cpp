/*
 * Keeps the program's one Platform, made for the current system on first use unless setInstance
 * has stored another.
 */
#include "Platform.h"

#ifdef Q_OS_WIN
#include "PlatformWindows.h"
#else
#include "PlatformLinux.h"
#endif

namespace {

std::unique_ptr<Platform> &storedInstance()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}

} // namespace

Platform &Platform::instance()
{
    std::unique_ptr<Platform> &platform = storedInstance();
    if (!platform) {
#ifdef Q_OS_WIN
        platform = std::make_unique<PlatformWindows>();
#else
        platform = std::make_unique<PlatformLinux>();
#endif
    }
    return *platform;
}

void Platform::setInstance(std::unique_ptr<Platform> platform)
{
    // Destroys the former instance, so references to it end here; after a null, instance() creates
    // the default again.
    storedInstance() = std::move(platform);
}
