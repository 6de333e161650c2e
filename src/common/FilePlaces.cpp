/*
 * Decides whether a program's own files stay with the installation or go to per-user folders, and
 * maps paths accordingly. forProgram makes the choice by testing whether the program's folder can
 * be written; setCurrent stores the result in one process-wide object, which current returns.
 * Until setCurrent runs, that object is a default one, which keeps to the installation's paths.
 */
#include "FilePlaces.h"

#include "AtomicFile.h"
#include "PlatformFiles.h"
#include "SampleFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char *const RecordFileName = "Kelvo.conf";

QString withSlash(const QString &folder)
{
    // cleanPath drops a trailing slash except on the root, so "/a/b" and "/a/b/" both end as
    // "/a/b/", and "/" does not become "//".
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

FilePlaces &stored()
{
    static FilePlaces places;
    return places;
}

} // namespace

FilePlaces::FilePlaces(const QString &configFolder, const QString &dataFolder)
    : m_perUser(true)
    , m_configFolder(withSlash(configFolder))
    , m_dataFolder(withSlash(dataFolder))
{
}

FilePlaces FilePlaces::forProgram(const QString &executablePath)
{
    const QFileInfo program(executablePath);
    if (PlatformFiles::isFolderWritable(program.absolutePath()))
        return FilePlaces();
    const QString config = userConfigFolder();
    // The files opened there later expect the folder to stand.
    QDir().mkpath(config);
    return FilePlaces(config, userDataFolder());
}

QString FilePlaces::userConfigFolder()
{
    // Qt follows XDG_CONFIG_HOME, and falls back to ~/.config.
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        + QStringLiteral("kelvo/");
}

QString FilePlaces::userDataFolder()
{
    // The variable when the session sets it, else what xdg-user-dirs wrote
    // (Qt reads user-dirs.dirs, and names ~/Documents when it finds none).
    QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    // A relative value would depend on the working directory, so it counts as unset.
    if (documents.isEmpty() || QDir::isRelativePath(documents))
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that does not exist is not created; the home folder takes its place.
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    return withSlash(documents) + QStringLiteral("Kelvo/");
}

const FilePlaces &FilePlaces::current()
{
    return stored();
}

void FilePlaces::setCurrent(const FilePlaces &places)
{
    stored() = places;
}

QString FilePlaces::programFile(const QString &pathInBin) const
{
    if (!m_perUser)
        return pathInBin;
    // Only the file name is kept: "x/a.ini" becomes a.ini in the configuration folder, so files
    // mapped here need distinct names.
    return m_configFolder + QFileInfo(pathInBin).fileName();
}

QString FilePlaces::userCopy(const QString &installedFile) const
{
    if (!m_perUser)
        return installedFile;
    const QString copy = programFile(installedFile);
    // An existing copy is not refreshed, so the user's changes survive a newer installed file.
    if (!QFileInfo::exists(copy))
        AtomicFile::tryCopy(installedFile, copy, nullptr, AtomicFile::ownedCopy(installedFile));
    return copy;
}

QString FilePlaces::recordFile() const
{
    return m_perUser ? m_configFolder + QLatin1String(RecordFileName) : QString();
}

QString FilePlaces::prepareDataFolder(const QString &installedDataFolder) const
{
    if (!m_perUser)
        return installedDataFolder;
    // Only the first start copies: samples the user deleted stay deleted.
    if (!QFileInfo::exists(m_dataFolder) && QDir().mkpath(m_dataFolder))
        SampleFiles::copyInto(installedDataFolder, m_dataFolder);
    return m_dataFolder;
}
