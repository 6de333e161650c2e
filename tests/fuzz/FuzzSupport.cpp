/*
 * Gives the fuzz targets their application object, their files and their way to fail. Input bytes
 * become a file in a temporary folder, and the staged configuration is copied below the same
 * folder. Both last as long as the process, so one input finds the files of the one before.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

// The application object stays to the very end of the process: the targets
// keep widgets in statics, which go at exit.
void startApplication()
{
    static QApplication *app = nullptr;
    if (app)
        return;
    // Set before the constructor, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both must outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

void settle()
{
    // The pool first, then the events: a job that ends may post its result to this thread.
    QThreadPool::globalInstance()->waitForDone();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QString workFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString writeInput(const QString &name, const QByteArray &bytes)
{
    const QString path = workFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file", QFile::encodeName(path));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives the same empty array as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString stagedFolder(const QString &relative)
{
    const QString from = QStringLiteral(KELVO_STAGE_DIR "/") + relative;
    const QString to = workFolder() + QStringLiteral("/staged/") + relative;
    // The folder's existence marks the copy as done.
    if (!QDir(to).exists()) {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files);
        while (it.hasNext()) {
            const QString source = it.next();
            QFile::copy(source, to + QLatin1Char('/') + it.fileName());
        }
    }
    return to + QLatin1Char('/');
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "fuzz: %s\n%s\n", what, detail.constData());
    // abort() need not flush streams.
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport
