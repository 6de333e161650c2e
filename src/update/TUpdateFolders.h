#pragma once
#include <QString>

// The updater's folders, worked out from its own executable; every folder
// path ends with "/".
class TUpdateFolders {
public:
    static TUpdateFolders FromExecutable(const QString &executablePath);
    // The installation root of an updater folder: the folder above it when
    // it is named "update" (in any case; the path keeps its spelling), else
    // the folder itself.
    static QString ResolveRoot(const QString &updaterPath);

    QString UpdaterPath;   // U: the folder of the executable
    QString DownloadPath;  // U + "UpdateData/"
    QString UnpackPath;    // U + "TempData/"
    // The archives' signatures, apart from the archives themselves.
    QString SignaturePath; // U + "UpdateData/Signatures/"
    QString RootPath;      // R
    QString SettingsFile;  // U + the executable's name + ".ini"

    QString InstalledList() const { return UpdaterPath + QStringLiteral("UpdList.ini"); }
    QString MarkerFile() const;
    // The publisher's public verification key, shipped with the installation.
    QString PublicKeyFile() const { return UpdaterPath + QStringLiteral("update.pub"); }
    QString MainProgram() const;
    QString MainProgramFolder() const { return RootPath + QStringLiteral("bin"); }

    // The user may change the installation: the updater's folder and the
    // root are writable (an installation of the system's package manager
    // is not).
    bool CanWriteTree() const;

    // Creates the download, signature and unpack folders when missing.
    void CreateWorkFolders() const;
};
