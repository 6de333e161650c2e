/*
 * Makes Ed25519 key pairs, keeps them in Base64 text files, and signs or checks archives. Signing
 * and checking share one path: feed() pushes the file in slices through a TArchiveVerifier, and
 * the signature covers the resulting SHA-256 together with the file's bare name. A file that
 * cannot be read for signing throws KelvoError, whereas an unusable key file gives an empty array
 * and a failed check gives false.
 */
#include "TArchiveSignature.h"
#include "PlatformFiles.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "TArchiveVerifier.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sodium.h>

namespace {

constexpr qint64 SliceBytes = 1 << 20;

void initialise()
{
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0)
        throw KelvoError(QStringLiteral("libsodium cannot be initialised"));
}

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The whole file, slice by slice; false when it cannot be read.
bool feed(QFile &file, TArchiveVerifier &verifier)
{
    for (;;) {
        const QByteArray slice = file.read(SliceBytes);
        if (slice.isEmpty())
            break;
        verifier.Update(slice);
    }
    // read() gives an empty array both at the end of the file and on an error; the file's error
    // state tells the two apart.
    return file.error() == QFileDevice::NoError;
}

} // namespace

TArchiveSignature::KeyPair TArchiveSignature::MakeKeyPair()
{
    initialise();
    KeyPair pair;
    // libsodium writes through bare pointers, so both arrays need their full size before the call.
    pair.publicKey.resize(PublicKeyBytes);
    pair.secretKey.resize(SecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray TArchiveSignature::ReadKeyFile(const QString &path, int keyBytes)
{
    QByteArray text;
    if (RegularFile::read(path, &text) != RegularFile::Status::Read)
        return QByteArray();
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        // Trimming also drops the carriage return of Windows line ends, which the strict decoding
        // below would refuse.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
        // The first line with content decides: bad Base64 or a wrong length ends the search, and
        // later lines are not tried. A 32-byte key takes 44 characters, a 64-byte key 88.
        if (!decoded || decoded.decoded.size() != keyBytes)
            return QByteArray();
        return decoded.decoded;
    }
    return QByteArray();
}

void TArchiveSignature::WriteKeyFile(const QString &path, const QByteArray &key, const QString &comment,
                                     bool secret)
{
    const QByteArray text = "# " + comment.toUtf8() + "\n" + key.toBase64() + "\n";
    if (secret) {
        // Readable by nobody else from its first byte on.
        QFile::remove(path);
        // NewOnly makes open() fail on an existing path, which is why the old file is removed
        // first.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(text) != text.size()
            || !file.flush())
            throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), file.errorString()));
        return;
    }
    AtomicFile::write(path, text);
}

QByteArray TArchiveSignature::SignFile(const QString &path, const QByteArray &secretKey)
{
    initialise();
    // crypto_sign_detached gets no key length and reads 64 bytes, so a shorter array must be
    // stopped here.
    if (secretKey.size() != SecretKeyBytes)
        throw KelvoError(QStringLiteral("The secret key is not an Ed25519 secret key"));
    QFile file;
    QString reason;
    if (RegularFile::open(path, &file, &reason) != RegularFile::Status::Read)
        throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), reason.isEmpty() ? RegularFile::missingText() : reason));
    TArchiveVerifier digest;
    const QByteArray sha256 = feed(file, digest) ? digest.Digest() : QByteArray();
    if (sha256.isEmpty())
        throw KelvoError(QStringLiteral("%1: %2").arg(PlatformFiles::displayPath(path), file.errorString()));
    // Only the last part of the path is signed: the archive may move to another folder, but under
    // another name it no longer verifies.
    const QByteArray message = TArchiveVerifier::SignedMessage(QFileInfo(path).fileName(), sha256);
    QByteArray signature(SignatureBytes, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytesOf(message),
                         quint64(message.size()), bytesOf(secretKey));
    return signature;
}

bool TArchiveSignature::VerifyFile(const QString &path, const QByteArray &signature,
                                   const QByteArray &publicKey)
{
    QFile file;
    if (RegularFile::open(path, &file) != RegularFile::Status::Read)
        return false;
    TArchiveVerifier verifier(QFileInfo(path).fileName(), signature, publicKey);
    // Finish() ends the feeding, so it comes after the whole file. It also refuses a signature or
    // key of the wrong length, which is why neither is measured here.
    return feed(file, verifier) && verifier.Finish();
}
