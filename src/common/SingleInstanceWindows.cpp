#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <string>

// The lock file held open for no one else, and the global atom of a named
// instance.
struct SingleInstance::Held {
    HANDLE file;
    ATOM atom;
};

void SingleInstance::HeldFree::operator()(Held *held) const
{
    delete held;
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Result SingleInstance::acquire()
{
    if (m_held)
        return Result::Acquired;
    if (!m_path.isEmpty())
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Opened for no one else to open, and gone with the handle: the system
    // closes it when the process ends however it ends.
    const std::wstring path = QDir::toNativeSeparators(lockPath()).toStdWString();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Access is denied to a lock file still being deleted by its holder.
        return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? Result::Held
                                                                                : Result::Unavailable;
    }
    ATOM held = 0;
    if (m_path.isEmpty()) {
        // The file is ours, so an atom already there is one a crashed instance left.
        const std::wstring name = m_name.toStdWString();
        ATOM atom = GlobalFindAtomW(name.c_str());
        if (atom == 0)
            atom = GlobalAddAtomW(name.c_str());
        if (atom == 0) {
            CloseHandle(file);
            return Result::Unavailable;
        }
        held = atom;
    }
    m_held.reset(new Held{file, held});
    return Result::Acquired;
}

void SingleInstance::release()
{
    if (!m_held)
        return;
    if (m_held->atom != 0)
        GlobalDeleteAtom(m_held->atom);
    CloseHandle(m_held->file);
    m_held.reset();
}
