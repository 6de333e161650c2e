#pragma once
#include <QString>
#include <memory>

class QLockFile;

// One running instance per program and per user: a lock file in the user's
// runtime folder. A lock left by a crashed instance is taken over.
// On Unix the lock is an flock() on that file, which the kernel drops when
// the process ends however it ends; elsewhere it is a QLockFile with stale
// detection by process id.
class SingleInstance {
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    // True when this process now holds the lock; false when another live
    // instance holds it.
    bool tryAcquire();
    void release();
    QString lockPath() const;

private:
    QString m_name;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
};
