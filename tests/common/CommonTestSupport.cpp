/*
 * Helpers for tests that compare files byte by byte, need a failing write or want the text of
 * standard error. StderrCapture and, outside Windows, FileSizeLimit change state of the whole
 * process, so each keeps the old state and its destructor puts it back.
 */
#include "CommonTestSupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include <QTemporaryFile>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace TestSupport {

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // A final line end leaves an empty piece behind it: "a\r\n\nb\n" splits into four pieces and
    // gives "a", "" and "b".
    if (bytes.endsWith('\n'))
        lines.removeLast();
    for (QByteArray &l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }
    return lines;
}

QByteArray joinCrLf(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

#ifdef Q_OS_WIN

FileSizeLimit::FileSizeLimit(rlim_t) {}
FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::available()
{
    return false;
}

#else

bool FileSizeLimit::available()
{
    return true;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    // The signal sent for a write past the limit would end the process; with it ignored, the write
    // fails with an error instead.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_old;
    // Only the soft limit goes down: an unprivileged process could not raise a lowered hard limit
    // again.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

#endif

StderrCapture::StderrCapture()
{
#ifdef Q_OS_WIN
    QTemporaryFile named(QDir::tempPath() + QStringLiteral("/kelvo-stderr-XXXXXX"));
    named.setAutoRemove(false);
    named.open();
    m_path = QFile::encodeName(named.fileName());
    named.close();
    m_file = _open(m_path.constData(), _O_WRONLY | _O_TRUNC | _O_BINARY);
#else
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/kelvo-stderr-XXXXXX";
    m_file = mkstemp(pattern.data());
    m_path = pattern;
#endif
    // Text buffered earlier must reach the real standard error before the descriptor is switched.
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    dup2(m_file, STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    take();
    close(m_file);
    unlink(m_path.constData());
}

QByteArray StderrCapture::take()
{
    // The first call ends the capture; later ones just read the file again.
    if (m_saved >= 0) {
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    return readFile(QString::fromLocal8Bit(m_path));
}

} // namespace TestSupport
