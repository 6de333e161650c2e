#pragma once
#include <QString>

// Where a program keeps the files it writes while it runs. An installation
// whose bin folder the user may write keeps them beside its programs, as it
// always has. A read-only installation (one installed from a package) keeps
// Kelvo.ini, Kelvo.log, KelvoPrt.ini and the installation record in the
// user's configuration folder, and uses a data folder in the user's
// documents, which the first start fills with the installation's samples.
//
// Each program decides once per start, in main (setCurrent(forProgram(...))),
// and asks current() wherever such a file is opened.
class FilePlaces {
public:
    // Beside the programs: a writable installation.
    FilePlaces() = default;
    // In the given user folders.
    FilePlaces(const QString &configFolder, const QString &dataFolder);

    // The places of the program at executablePath: beside it when its folder
    // can be written, else the user's folders of this environment.
    static FilePlaces forProgram(const QString &executablePath);
    // $XDG_CONFIG_HOME/kelvo/ (by default ~/.config/kelvo/).
    static QString userConfigFolder();
    // $XDG_DOCUMENTS_DIR/Kelvo/ when the documents folder exists, else ~/Kelvo/.
    static QString userDataFolder();

    static const FilePlaces &current();
    static void setCurrent(const FilePlaces &places);

    bool perUser() const { return m_perUser; }
    // Where the file that lives at pathInBin in a writable installation lives.
    QString programFile(const QString &pathInBin) const;
    // A file of the installation that the user changes (config.ini, whose
    // applicant details the options dialog writes): the file itself, or the
    // user's copy, made from it at the first use.
    QString userCopy(const QString &installedFile) const;
    // The file of the installation record; empty for the platform's own.
    QString recordFile() const;
    // The default data folder (ending with "/"): the installation's own, or
    // the user's, which is made at its first use with every file of the
    // installation's data folder copied in and the copied samples naming the
    // copied pictures. A folder that cannot be made is not reported; the
    // tree then shows it empty.
    QString prepareDataFolder(const QString &installedDataFolder) const;

private:
    bool m_perUser = false;
    QString m_configFolder;
    QString m_dataFolder;
};
