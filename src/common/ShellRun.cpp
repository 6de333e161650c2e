/*
 * Starts programs and opens documents, with two replaceable functions that stand in for the
 * desktop when set. startProgram() resolves the program to a file and checks the working folder
 * before it starts anything. openDocument() tries the replacement, then Qt's desktop services, and
 * outside Windows falls back to starting xdg-open through startProgram(). hasAssociatedProgram()
 * asks its own replacement first and otherwise, outside Windows, queries xdg-mime.
 */
#include "ShellRun.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The file that would run: a path as given, or a bare name looked up in PATH.
QString resolveProgram(const QString &program)
{
    if (program.isEmpty())
        return QString();
    // A name with either kind of slash is taken as a path and is not looked up in PATH.
    if (!program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\')))
        return QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return QString();
    return info.absoluteFilePath();
}

// Returned by reference, so the setter replaces the one shared function; the local static is
// created on first use.
ShellRun::DocumentOpener &documentOpener()
{
    static ShellRun::DocumentOpener opener;
    return opener;
}

ShellRun::AssociationLookup &associationLookup()
{
    static ShellRun::AssociationLookup lookup;
    return lookup;
}

#ifndef Q_OS_WIN
// One answer of xdg-mime, "" when it gives none.
QString askXdgMime(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return QString();
    QProcess query;
    query.start(program, arguments);
    // waitForFinished() is also false when the program did not start or is still running after 3
    // seconds. It is then killed and given up to a second to end.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}
#endif

} // namespace

void ShellRun::setDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}

void ShellRun::setAssociationLookup(AssociationLookup lookup)
{
    associationLookup() = std::move(lookup);
}

bool ShellRun::hasAssociatedProgram(const QString &path)
{
    if (associationLookup())
        return associationLookup()(path);
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    // Without xdg-mime, or without a type from it, nothing is known, and the answer is true so
    // that the caller still tries to open the document.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        return true;
    const QString type = askXdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (type.isEmpty())
        return true;
    // The type found above, such as text/plain, is what the second query takes; no default program
    // for it means false.
    return !askXdgMime({QStringLiteral("query"), QStringLiteral("default"), type}).isEmpty();
#endif
}

bool ShellRun::startProgram(const QString &program, const QStringList &arguments,
                            const QString &workingFolder)
{
    const QString executable = resolveProgram(program);
    if (executable.isEmpty())
        return false;
    // An empty working folder is allowed and leaves the program in the current one.
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return false;
    // True means the program was started; how it ends is not known here.
    return QProcess::startDetached(executable, arguments, workingFolder);
}

bool ShellRun::openDocument(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (documentOpener())
        return documentOpener()(absolute);
    // Desktop services need a QGuiApplication, so the cast skips them in a console program or when
    // no application object exists.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)))
        return true;
#ifdef Q_OS_WIN
    return false;
#else
    // A platform plugin without desktop services (offscreen, minimal) or no
    // GUI application at all: the desktop's opener is started directly.
    return startProgram(QStringLiteral("xdg-open"), {absolute}, QString());
#endif
}
