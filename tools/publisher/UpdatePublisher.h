#pragma once
#include <QString>
#include <QStringList>

// What the publisher of updates does, one step a function. Every step
// throws KelvoError with the reason when it fails.
class UpdatePublisher {
public:
    // A new key pair: the secret key file (readable by its owner only; it
    // must not exist yet) and the public key file that the installation
    // ships as update/update.pub.
    static void MakeKeys(const QString &secretKeyFile, const QString &publicKeyFile);

    // An update archive from a list file whose lines are "file=destination":
    // a file on this disk (relative to the list's folder, or absolute) and
    // its destination below the installation root ("bin/Kelvo", "\" allowed).
    // The archive holds each file under its name alone and the
    // "UpdateList.ini" that installs it; names must differ, and every
    // destination must stay below the root. Returns the archive's entries.
    static QStringList Pack(const QString &archivePath, const QString &listFile);

    // Writes archive + ".sig", the archive's signature by the secret key.
    static QString Sign(const QString &secretKeyFile, const QString &archivePath);
    // True when archive + ".sig" is a valid signature by the public key.
    static bool Verify(const QString &publicKeyFile, const QString &archivePath);

    // Signs the archive and puts it and its signature into the server's
    // folder, then appends its name to the server's list (listName in that
    // folder) unless the list names it already. Republishing an archive
    // name with other contents is refused: installations that have it
    // would never take the new one.
    static void Publish(const QString &secretKeyFile, const QString &archivePath, const QString &serverFolder,
                        const QString &listName);
};
