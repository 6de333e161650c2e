#pragma once
#include <QString>
#include <memory>

// One running instance per program and per user: a lock file in the user's
// runtime folder. A lock left by a crashed instance is taken over.
// On Unix the lock is an flock() on that file, which the kernel drops when
// the process ends however it ends. On Windows the lock file is held open
// for no one else (the system closes it with the process), and a named
// instance also registers the global atom of its name, as other programs
// look for it; an atom a crashed instance left is taken over.
class SingleInstance {
public:
    enum class Result { Acquired, Held, Unavailable };

    explicit SingleInstance(const QString &name);
    // A lock on the file at lockPath itself (beside files that two programs
    // must not use at once), made with its folder when missing.
    static SingleInstance atPath(const QString &lockPath);
    SingleInstance(SingleInstance &&other) noexcept;
    SingleInstance &operator=(SingleInstance &&) = delete;
    ~SingleInstance();
    // True when this process now holds the lock; false when another live
    // instance holds it, or it cannot be made.
    bool tryAcquire() { return acquire() == Result::Acquired; }
    // Held: another live process has it; Unavailable: the lock file cannot be made.
    Result acquire();
    void release();
    QString lockPath() const;

private:
    QString m_name;
    QString m_path;   // a lock of its own path, else one in the runtime folder
    // The lock while it is held, as the system keeps it
    // (SingleInstanceLinux.cpp, SingleInstanceWindows.cpp).
    struct Held;
    struct HeldFree {
        void operator()(Held *held) const;
    };
    std::unique_ptr<Held, HeldFree> m_held;
};
