#include "AtomicFile.h"

#include "KelvoError.h"
#include "RegularFile.h"

#include <QSaveFile>

#include <cerrno>
#include <system_error>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw KelvoError(QStringLiteral("%1: %2").arg(path, reason));
}

// QSaveFile ignores a failing sync, and a failing flush inside commit();
// both are checked here before the rename.
bool syncToDisk(QSaveFile &out, QString *reason)
{
#ifdef Q_OS_WIN
    int rc = _commit(out.handle());
#else
    int rc = ::fsync(out.handle());
#endif
    if (rc == 0 || errno == EINVAL)
        return true;
    *reason = QString::fromStdString(std::generic_category().message(errno));
    return false;
}

} // namespace

void AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    // Renaming over a pipe or a device would replace it with a file.
    RegularFile::refuseSpecial(path);
    QSaveFile out(path);
    // Unbuffered, so that a short write shows at once with the system's text.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, out.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            QString reason = out.errorString();
            out.cancelWriting();
            fail(path, reason);
        }
        done += n;
    }
    QString reason;
    if (!syncToDisk(out, &reason)) {
        out.cancelWriting();
        fail(path, reason);
    }
    if (!out.commit())
        fail(path, out.errorString());
}
