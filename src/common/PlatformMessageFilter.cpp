/*
 * Picks file hand-overs out of the application's native messages and answers them.
 * nativeEventFilter looks up the receiving window in the table that addWindow fills, then take has
 * pathOf check the payload and offers the path to the window's FileHandOver. The outcome goes back
 * to the sender as the message result, while messages that do not match pass on to Qt untouched.
 */
#include "PlatformMessageFilter.h"

#ifdef Q_OS_WIN

#include "FileHandOver.h"

#include <QDir>
#include <QWidget>

#include <windows.h>

QString PlatformMessageFilter::pathOf(const void *data, quint32 size)
{
    // The size counts bytes: an odd number cannot be UTF-16, and the limit is 32767 * 2 = 65534.
    if (!data || size == 0 || size % sizeof(wchar_t) != 0
        || size > quint32(MaxPathLength) * sizeof(wchar_t))
        return QString();
    const QString path = QString::fromWCharArray(static_cast<const wchar_t *>(data),
                                                 qsizetype(size / sizeof(wchar_t)));
    // A zero anywhere refuses the path, so the sender must leave out the terminator.
    if (path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
        return QString();
    return path;
}

void PlatformMessageFilter::addWindow(quintptr handle, QWidget *window)
{
    m_windows.insert(handle, window);
}

void PlatformMessageFilter::removeWindow(quintptr handle)
{
    m_windows.remove(handle);
}

bool PlatformMessageFilter::nativeEventFilter(const QByteArray &eventType, void *message,
                                              qintptr *result)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_COPYDATA)
        return false;
    const auto it = m_windows.constFind(reinterpret_cast<quintptr>(msg->hwnd));
    if (it == m_windows.constEnd())
        return false;
    const auto *copy = reinterpret_cast<const COPYDATASTRUCT *>(msg->lParam);
    if (!copy || copy->dwData != OpenFileTag)
        return false;
    // The data lives only while the message is handled: the path is copied.
    *result = take(it.value(), copy->lpData, copy->cbData);
    return true;
}

PlatformMessageFilter::Answer PlatformMessageFilter::take(QWidget *window, const void *data,
                                                          quint32 size)
{
    const QString path = pathOf(data, size);
    // The table holds QPointers, so a widget destroyed before removeWindow arrives here as null.
    if (path.isEmpty() || !window)
        return Refused;
    // One file at a time, a few waiting; a flood is refused.
    FileHandOver *handOver = FileHandOver::of(window);
    return handOver && handOver->offer(QDir::fromNativeSeparators(path), QByteArray()) ? Taken : Busy;
}

#endif
