/*
 * Starts programs detached and opens documents, each after checking that the file is there. A
 * program name is resolved to an executable file before the start. A document goes to the function
 * set for it if there is one, else to the desktop, and last to DesktopOpener. The two replaceable
 * functions are kept in statics that all calls in the process share.
 */
#include "ShellRun.h"

#include "DesktopOpener.h"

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
    if (!program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\')))
        return QStandardPaths::findExecutable(program);
    // A relative path counts from this process's current folder, not from the working folder the
    // program will get, so it is made absolute before the start.
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return QString();
    return info.absoluteFilePath();
}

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
    return DesktopOpener::hasDefaultProgram(path);
}

bool ShellRun::startProgram(const QString &program, const QStringList &arguments,
                            const QString &workingFolder)
{
    const QString executable = resolveProgram(program);
    if (executable.isEmpty())
        return false;
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return false;
    return QProcess::startDetached(executable, arguments, workingFolder);
}

bool ShellRun::openHelpFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // With an opener set, the viewer is passed over, so that help files reach the opener like
    // other documents.
    if (!documentOpener() && qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && DesktopOpener::openCompiledHelp(QFileInfo(path).absoluteFilePath()))
        return true;
    return openDocument(path);
}

bool ShellRun::openDocument(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (documentOpener())
        return documentOpener()(absolute);
    // QDesktopServices needs a QGuiApplication; a console program goes straight on to
    // DesktopOpener, as does a document the desktop refuses.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)))
        return true;
    return DesktopOpener::openDirectly(absolute);
}
