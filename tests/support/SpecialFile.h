#pragma once
#include <QMetaType>
#include <QString>

#include <atomic>
#include <thread>

// Things that are not regular files, made where a program expects one of its
// files: reading any of them the ordinary way blocks (a pipe without a
// writer), fails late (a socket) or never ends (/dev/zero).
class SpecialFile {
public:
    enum class Kind { Pipe, Socket, Device, LinkToPipe };

    // Makes one at path; the reason in *error when the system cannot.
    static bool make(Kind kind, const QString &path, QString *error);
    // True while path still names that kind of thing: nothing has replaced it.
    static bool isStill(Kind kind, const QString &path);
    static QString name(Kind kind);

    // Frees code that opened the pipe at path the blocking way: after a few
    // seconds it opens the other end and closes it, so that such a fault
    // fails its test at once (fired()) instead of hanging the run.
    class Watch {
    public:
        explicit Watch(const QString &path, int afterMs = 5000);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;
        bool fired() const { return m_fired; }

    private:
        std::atomic<bool> m_done {false};
        std::atomic<bool> m_fired {false};
        std::thread m_thread;
    };
};
Q_DECLARE_METATYPE(SpecialFile::Kind)
