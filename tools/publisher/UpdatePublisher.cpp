/*
 * Makes key pairs, packs files into an update archive, signs and checks archives, and puts them on
 * the server's folder. No state is kept between the steps: each one works on the files it is
 * given, and the signature travels as a file beside the archive, under the archive's name plus
 * ".sig". Publish calls Sign itself, so an archive needs only Pack before it. The helpers turn
 * empty results and failed calls into a KelvoError, so a step that returns has done its work.
 */
#include "UpdatePublisher.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "TArchiveSignature.h"
#include "TLineFile.h"
#include "TextCodec.h"
#include "TUpdateArchive.h"
#include "TUpdateFiles.h"
#include "TUpdateNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Marked as never returning, so the checks below can stand as plain statements and the code after
// them may rely on what was checked.
[[noreturn]] void fail(const QString &reason)
{
    throw KelvoError(reason);
}

QByteArray secretKey(const QString &path)
{
    const QByteArray key = TArchiveSignature::ReadKeyFile(path, TArchiveSignature::SecretKeyBytes);
    if (key.isEmpty())
        fail(QStringLiteral("%1: no Ed25519 secret key in this file").arg(path));
    return key;
}

// The hash reads through the open file itself, so a large archive is not held in memory. A file
// that cannot be opened or read throws instead of giving the hash of nothing.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return hash.result();
}

void copyReplacing(const QString &from, const QString &to)
{
    QString reason;
    if (!TUpdateFiles::InstallFile(from, to, &reason))
        fail(QStringLiteral("%1: %2").arg(to, reason));
}

} // namespace

// The check comes before anything is generated or written, so an existing secret key is left as it
// was.
void UpdatePublisher::MakeKeys(const QString &secretKeyFile, const QString &publicKeyFile)
{
    if (QFileInfo::exists(secretKeyFile))
        fail(QStringLiteral("%1 exists already: a new key would lock out every installation that trusts the old one")
                 .arg(secretKeyFile));
    const TArchiveSignature::KeyPair pair = TArchiveSignature::MakeKeyPair();
    TArchiveSignature::WriteKeyFile(secretKeyFile, pair.secretKey,
                                    QStringLiteral("Kelvo update publisher: secret signing key, keep it private"), true);
    TArchiveSignature::WriteKeyFile(publicKeyFile, pair.publicKey,
                                    QStringLiteral("Kelvo update publisher: public verification key"), false);
}

QStringList UpdatePublisher::Pack(const QString &archivePath, const QString &listFile)
{
    // Relative sources are resolved against the list's own folder, so the result does not depend
    // on where the program is started.
    const QDir base = QFileInfo(listFile).absoluteDir();
    QList<TUpdateArchive::Entry> entries;
    QStringList installLines;
    QStringList names;
    for (const QString &line : TLineFile::Load(listFile)) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        const TUpdateFiles::Pair pair = TUpdateFiles::SplitPair(line);
        if (pair.source.isEmpty())
            fail(QStringLiteral("%1: \"%2\" is not file=destination").arg(listFile, line));
        const QString file = base.absoluteFilePath(pair.source.trimmed());
        const QString destination = pair.destination.trimmed();
        if (!QFileInfo(file).isFile())
            fail(QStringLiteral("%1: no such file").arg(file));
        // Measured on the line's own text after the first "=", not on the pair from SplitPair. For
        // "app=bin/app" that is "bin/app", 7 characters.
        if (line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed().size() > TUpdateFiles::MaxDestination)
            fail(QStringLiteral("%1: a destination is at most %2 characters").arg(destination).arg(TUpdateFiles::MaxDestination));
        // The real root is unknown while packing, so "/" takes its place; an empty result means
        // the destination was refused.
        if (TUpdateNames::DestinationUnder(QStringLiteral("/"), destination).isEmpty())
            fail(QStringLiteral("%1: the destination must lie below the installation root").arg(destination));
        const QString name = QFileInfo(file).fileName();
        if (name.compare(TUpdateFiles::ListFileName(), Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("%1: the name is the archive's own list").arg(file));
        // Case is ignored: "a/readme.txt" and "b/README.TXT" would collide, although their folders
        // differ.
        if (names.contains(name, Qt::CaseInsensitive))
            fail(QStringLiteral("%1: another file of the list has this name; the archive holds files by name alone")
                     .arg(file));
        names << name;
        entries << TUpdateArchive::Entry{name, file};
        // The list in the archive uses backslashes: the source "out/Kelvo" with "bin/Kelvo"
        // becomes the line "Kelvo=bin\Kelvo".
        QString windowsDestination = destination;
        windowsDestination.replace(QLatin1Char('/'), QLatin1Char('\\'));
        installLines << name + QLatin1Char('=') + windowsDestination;
    }
    if (entries.isEmpty())
        fail(QStringLiteral("%1: no files listed").arg(listFile));

    // The folder is deleted when this function returns, so it has to stay alive until Create has
    // read the list from it.
    QTemporaryDir work;
    if (!work.isValid())
        fail(work.errorString());
    const QString listPath = work.filePath(TUpdateFiles::ListFileName());
    TLineFile::Save(listPath, installLines);
    // The list goes in as the first entry. It is not named in its own lines, nor in those
    // returned.
    entries.prepend(TUpdateArchive::Entry{TUpdateFiles::ListFileName(), listPath});
    TUpdateArchive::Create(archivePath, entries);
    return installLines;
}

QString UpdatePublisher::Sign(const QString &secretKeyFile, const QString &archivePath)
{
    const QByteArray signature = TArchiveSignature::SignFile(archivePath, secretKey(secretKeyFile));
    const QString path = archivePath + QStringLiteral(".sig");
    AtomicFile::write(path, signature);
    return path;
}

// A missing or unreadable signature file counts as not valid and gives false, while an unusable
// public key throws.
bool UpdatePublisher::Verify(const QString &publicKeyFile, const QString &archivePath)
{
    const QByteArray key = TArchiveSignature::ReadKeyFile(publicKeyFile, TArchiveSignature::PublicKeyBytes);
    if (key.isEmpty())
        fail(QStringLiteral("%1: no Ed25519 public key in this file").arg(publicKeyFile));
    QFile signature(archivePath + QStringLiteral(".sig"));
    if (!signature.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a signature is asked for, so a file that is too long shows a wrong length
    // instead of being cut down to a fitting one.
    return TArchiveSignature::VerifyFile(archivePath, signature.read(TArchiveSignature::SignatureBytes + 1), key);
}

void UpdatePublisher::Publish(const QString &secretKeyFile, const QString &archivePath, const QString &serverFolder,
                              const QString &listName)
{
    const QString name = QFileInfo(archivePath).fileName();
    // An archive called "a.zip.sig" would share its name with the signature of "a.zip".
    if (!TUpdateNames::IsPlainFileName(name) || name.endsWith(QStringLiteral(".sig"), Qt::CaseInsensitive))
        fail(QStringLiteral("%1: not a name an installation can fetch").arg(name));
    if (!TextCodec::canStore(name))
        fail(QStringLiteral("%1: the server's list is code page 936 text").arg(name));
    const QDir server(serverFolder);
    if (!server.exists())
        fail(QStringLiteral("%1: no such folder").arg(serverFolder));
    const QString listPath = server.filePath(listName);
    const QStringList listed = QFileInfo::exists(listPath) ? TLineFile::Load(listPath) : QStringList();
    const QString target = server.filePath(name);
    const bool isListed = listed.contains(name, Qt::CaseInsensitive);
    // The file test must come first, as fileHash throws on a missing file. A listed name with
    // equal contents passes, and is signed and copied again.
    if (isListed && (!QFileInfo(target).isFile() || fileHash(target) != fileHash(archivePath)))
        fail(QStringLiteral("%1 is published already with other contents; publish the change under a new name")
                 .arg(name));

    const QString signature = Sign(secretKeyFile, archivePath);
    // An archive that already lies in the server's folder has had its signature written beside it
    // by Sign, so there is nothing to copy.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(archivePath).absoluteFilePath()) {
        copyReplacing(archivePath, target);
        copyReplacing(signature, target + QStringLiteral(".sig"));
    }
    // The list is written last: if a copy fails and throws, the list does not name an archive that
    // is not in place.
    if (!isListed) {
        QStringList lines = listed;
        lines << name;
        TLineFile::Save(listPath, lines);
    }
}
