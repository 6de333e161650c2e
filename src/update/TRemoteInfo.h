#pragma once
#include <QString>

// One update server of update.ini: its base URL, the path on it and the name
// of its list file. URLs are the plain concatenation, no separator added.
class TRemoteInfo {
public:
    TRemoteInfo(const QString &server, const QString &path, const QString &fileName);

    QString ListUrl() const { return Server + Path + FileName; }
    QString ArchiveUrl(const QString &archiveName) const { return Server + Path + archiveName; }
    // Where the archive's signature lies: beside it, its name + ".sig".
    QString SignatureUrl(const QString &archiveName) const { return ArchiveUrl(archiveName) + SignatureSuffix(); }
    static QString SignatureSuffix() { return QStringLiteral(".sig"); }

    QString Server;
    QString Path;
    QString FileName;
};
