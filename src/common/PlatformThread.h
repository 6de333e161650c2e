#pragma once

// The current thread's name in the system's thread lists, where the system
// keeps one (PlatformThreadLinux.cpp, PlatformThreadWindows.cpp).
namespace PlatformThread {

// name: at most 15 characters.
void nameCurrent(const char *name);

} // namespace PlatformThread
