#pragma once
#include <thread>

// For start-up time only: fills Qt's font database (the system's font
// configuration read and every installed face listed) on a thread of its own
// while the splash window comes up, work the main window's first text would
// otherwise do on the GUI thread. Measured on X with a window manager, the
// start-up takes 1–13 % longer without it (8 % in the median of seven series
// of alternating runs; a thread of its own is not free on a busy machine).
// Reading fontconfig's configuration (FcInit) even earlier, on a thread
// started before the application object so that it overlaps the connection
// to the display, was measured the same way and gains nothing (in nine
// series of alternating runs from 8 % faster to 7 % slower, 1 % slower in
// the median): the application object is then made more slowly by about as
// much as the splash saves.
//
// Made once the application object stands, and destroyed before it goes.
// Nothing else is shared with the thread: the GUI thread's first font simply
// waits for Qt's font database lock while the thread still holds it.
class TFontPreload {
public:
    // The thread's name in the system's lists (Linux).
    static constexpr const char *ThreadName = "kelvo-fonts";

    TFontPreload();
    ~TFontPreload();
    TFontPreload(const TFontPreload &) = delete;
    TFontPreload &operator=(const TFontPreload &) = delete;

private:
    std::thread m_thread;
};
