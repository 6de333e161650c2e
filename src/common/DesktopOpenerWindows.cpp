#include "DesktopOpener.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <windows.h>

#include <string>

namespace {

constexpr UINT HelpDisplayTopic = 0;   // HH_DISPLAY_TOPIC
using HtmlHelpFunction = HWND(WINAPI *)(HWND, LPCWSTR, UINT, DWORD_PTR);

// HTML Help's entry, from the system folder only; the library stays loaded,
// as the help windows it makes live in it.
HtmlHelpFunction htmlHelp()
{
    static const HtmlHelpFunction function = [] {
        HMODULE library = LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<HtmlHelpFunction>(
                             reinterpret_cast<void *>(GetProcAddress(library, "HtmlHelpW")))
                       : HtmlHelpFunction(nullptr);
    }();
    return function;
}

} // namespace

namespace DesktopOpener {

bool hasDefaultProgram(const QString &path)
{
    Q_UNUSED(path);
    return true;
}

bool openDirectly(const QString &absolutePath)
{
    Q_UNUSED(absolutePath);
    return false;
}

bool openCompiledHelp(const QString &absolutePath)
{
    const HtmlHelpFunction show = htmlHelp();
    if (!show)
        return false;
    // On behalf of the program's window, which the help window then stays with.
    HWND caller = nullptr;
    if (QWidget *window = QApplication::activeWindow())
        caller = reinterpret_cast<HWND>(window->window()->winId());
    const std::wstring file = QDir::toNativeSeparators(absolutePath).toStdWString();
    return show(caller, file.c_str(), HelpDisplayTopic, 0) != nullptr;
}

} // namespace DesktopOpener
