#include "PlatformWindows.h"

#ifdef Q_OS_WIN

#include "PlatformMessageFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <windows.h>

#include <iterator>
#include <string>

namespace {

const wchar_t *const ClassProperty = L"KelvoWindowClass";
// The main window's caption names the document shown maximized in it: the
// title it is found by travels beside it.
const wchar_t *const TitleProperty = L"KelvoWindowTitle";
// How long a hand-over waits for a busy window to take the file.
constexpr UINT HandOverAnswerMs = 2000;

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

QString windowText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return QString();
    // The length leaves out the terminator that GetWindowTextW also writes, so a 5-character title
    // needs room for 6. The title may change between the two calls, which is why the copied count
    // decides the result.
    std::wstring buffer(size_t(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, buffer.data(), length + 1);
    return QString::fromWCharArray(buffer.data(), copied);
}

QString windowClass(HWND hwnd)
{
    wchar_t buffer[256] = {};
    const int copied = GetClassNameW(hwnd, buffer, int(std::size(buffer)));
    return QString::fromWCharArray(buffer, copied > 0 ? copied : 0);
}

struct Search {
    QString className;
    QString title;
    ATOM atom = 0;
    ATOM titleAtom = 0;
    HWND found = nullptr;
};

bool hasAtom(HWND hwnd, const wchar_t *property, ATOM atom)
{
    return atom != 0 && reinterpret_cast<ULONG_PTR>(GetPropW(hwnd, property)) == atom;
}

BOOL CALLBACK matchWindow(HWND hwnd, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (!hasAtom(hwnd, TitleProperty, search->titleAtom) && windowText(hwnd) != search->title)
        return TRUE;
    const bool classMatches = search->className.isEmpty()
        || windowClass(hwnd) == search->className
        || hasAtom(hwnd, ClassProperty, search->atom);
    if (!classMatches)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

// The top-level window of this identity, as FindWindow would give it, or one
// of our programs' windows that publishes the class name, or, where no class
// is asked for, the title (the main window's caption names its document).
HWND locate(const QString &className, const QString &title)
{
    const std::wstring cls = wide(className);
    const std::wstring text = wide(title);
    if (HWND hwnd = FindWindowW(className.isEmpty() ? nullptr : cls.c_str(), text.c_str()))
        return hwnd;
    Search search;
    search.className = className;
    search.title = title;
    search.atom = className.isEmpty() ? ATOM(0) : GlobalFindAtomW(cls.c_str());
    search.titleAtom = GlobalFindAtomW(text.c_str());
    if (className.isEmpty() ? search.titleAtom == 0 : search.atom == 0)
        return nullptr;
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool setText(HKEY key, const wchar_t *name, const QString &value)
{
    const std::wstring text = wide(value);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

bool writeRecord(HKEY hive, const QString &rootPath, const QString &version)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive, L"Software\\Tamrel\\Kelvo", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool written = setText(key, L"SetupPath", rootPath) && setText(key, L"Version", version);
    RegCloseKey(key);
    return written;
}

} // namespace

PlatformWindows::PlatformWindows() = default;

PlatformWindows::~PlatformWindows()
{
    const QList<QWidget *> windows = m_published.keys();
    for (QWidget *window : windows)
        withdrawWindow(window);
    if (m_messages && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_messages.get());
}

void PlatformWindows::registerInstallation(const QString &rootPath, const QString &version)
{
    // Writing HKLM needs rights the user may not have: then the record goes
    // to the user's own hive; a failure there too is ignored.
    const QString root = QDir::toNativeSeparators(rootPath);
    if (!writeRecord(HKEY_LOCAL_MACHINE, root, version))
        writeRecord(HKEY_CURRENT_USER, root, version);
}

bool PlatformWindows::isSimplifiedChineseSystem()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, L"SM_AccessoriesName", nullptr, &type, nullptr, &size);
    // Only a missing value means "no" here; other failures fall through to the more lenient branch
    // below.
    if (status == ERROR_FILE_NOT_FOUND) {
        RegCloseKey(key);
        return false;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        // A value that cannot be read as text: the benefit of the doubt.
        RegCloseKey(key);
        return true;
    }
    // The size is in bytes, and registry text need not end in a null. The extra element supplies
    // one: 6 bytes give 3 + 1 characters, and c_str() is then read up to the first null.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    status = RegQueryValueExW(key, L"SM_AccessoriesName", nullptr, &type,
                              reinterpret_cast<LPBYTE>(buffer.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return true;
    const QString value = QString::fromWCharArray(buffer.c_str());
    return value == QStringLiteral("\u9644\u4ef6") /* 附件 */;
}

void PlatformWindows::publishWindow(QWidget *window, const QString &className, const QString &title)
{
    if (!window || className.isEmpty())
        return;
    withdrawWindow(window);
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const std::wstring cls = wide(className);
    const ATOM atom = GlobalAddAtomW(cls.c_str());
    if (atom == 0)
        return;
    if (!SetPropW(hwnd, ClassProperty, reinterpret_cast<HANDLE>(ULONG_PTR(atom)))) {
        GlobalDeleteAtom(atom);
        return;
    }
    Published entry;
    entry.window = window;
    entry.handle = reinterpret_cast<quintptr>(hwnd);
    entry.atom = atom;
    const std::wstring text = wide(title);
    entry.titleAtom = text.empty() ? ATOM(0) : GlobalAddAtomW(text.c_str());
    if (entry.titleAtom != 0 && !SetPropW(hwnd, TitleProperty, reinterpret_cast<HANDLE>(ULONG_PTR(entry.titleAtom)))) {
        GlobalDeleteAtom(entry.titleAtom);
        entry.titleAtom = 0;
    }
    m_published.insert(window, entry);
    if (!m_messages && QCoreApplication::instance()) {
        m_messages = std::make_unique<PlatformMessageFilter>();
        QCoreApplication::instance()->installNativeEventFilter(m_messages.get());
    }
    if (m_messages)
        m_messages->addWindow(entry.handle, window);
}

void PlatformWindows::withdrawWindow(QWidget *window)
{
    const auto it = m_published.find(window);
    if (it == m_published.end())
        return;
    const HWND hwnd = reinterpret_cast<HWND>(it->handle);
    if (it->window && IsWindow(hwnd)) {
        RemovePropW(hwnd, ClassProperty);
        RemovePropW(hwnd, TitleProperty);
    }
    if (m_messages)
        m_messages->removeWindow(it->handle);
    GlobalDeleteAtom(it->atom);
    if (it->titleAtom != 0)
        GlobalDeleteAtom(it->titleAtom);
    m_published.erase(it);
}

bool PlatformWindows::findWindow(const QString &className, const QString &title)
{
    return locate(className, title) != nullptr;
}

bool PlatformWindows::sendClose(const QString &className, const QString &title)
{
    const HWND hwnd = locate(className, title);
    if (!hwnd)
        return false;
    // Returns once the window has handled it, questions and all.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    // True means the message was delivered and the call returned, not that the window agreed to
    // close.
    return true;
}

bool PlatformWindows::sendOpenFile(const QString &className, const QString &title,
                                   const QString &path)
{
    const HWND hwnd = locate(className, title);
    if (!hwnd)
        return false;
    const std::wstring text = wide(QDir::toNativeSeparators(path));
    if (text.empty() || text.size() > size_t(PlatformMessageFilter::MaxPathLength))
        return false;
    // This start is the one the user just made, so it may give the window
    // it hands its file to the right to come to the front.
    DWORD process = 0;
    if (GetWindowThreadProcessId(hwnd, &process) != 0)
        AllowSetForegroundWindow(process);
    COPYDATASTRUCT copy = {};
    copy.dwData = PlatformMessageFilter::OpenFileTag;
    copy.cbData = DWORD(text.size() * sizeof(wchar_t));
    copy.lpData = const_cast<wchar_t *>(text.data());
    DWORD_PTR answer = 0;
    // A window that hangs is given up on rather than waited for.
    if (!SendMessageTimeoutW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                             SMTO_ABORTIFHUNG, HandOverAnswerMs, &answer))
        return false;
    return answer == DWORD_PTR(PlatformMessageFilter::Taken);
}

bool PlatformWindows::postClose(const QString &className, const QString &title)
{
    const HWND hwnd = locate(className, title);
    // Only queues the message, so it returns before the window has dealt with it.
    return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

#endif
