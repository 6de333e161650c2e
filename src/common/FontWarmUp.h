#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

// Reads the system's font configuration (fontconfig) and fills Qt's font
// database on a thread of its own, while the program builds its first window;
// the first text measured would otherwise wait for both (about ten
// milliseconds). Without fontconfig the thread has nothing to do.
//
// Made before the application object: the system part needs no Qt. Once the
// application object stands, applicationReady() lets the thread fill Qt's
// font database. wait() must be called before any text is measured, and at
// the latest before the application object goes; without applicationReady()
// the thread never touches Qt, and wait() only waits for the system part.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void applicationReady();
    void wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_applicationReady = false;
    bool m_cancelled = false;
    std::thread m_thread;
};
