#pragma once
#include "TestFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
using rlim_t = unsigned long long;
#else
#include <sys/resource.h>
#endif

namespace TestSupport {

// Lines of a file without their line ends (LF or CR LF).
QList<QByteArray> splitLines(const QByteArray &bytes);
QByteArray joinCrLf(const QList<QByteArray> &lines);
QStringList folderEntries(const QString &folder);

// Lowers this process's file size limit while alive, so that writing more
// than a few bytes fails as on a full disk (also for root, whom folder
// permissions do not stop). Windows has no such limit: there it does
// nothing, and available() says so.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    static bool available();

private:
#ifndef Q_OS_WIN
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
#endif
};

// Captures what is written to standard error while alive.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    QByteArray take();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

private:
    int m_saved = -1;
    int m_file = -1;
    QByteArray m_path;
};

} // namespace TestSupport
