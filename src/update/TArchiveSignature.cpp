#include "TArchiveSignature.h"

#include "AtomicFile.h"
#include "KelvoError.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace {

constexpr qint64 SliceBytes = 1 << 20;

void initialise()
{
    if (sodium_init() < 0)
        throw KelvoError(QStringLiteral("libsodium cannot be initialised"));
}

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// True when the 32 bytes are a scalar below the group order, as the
// signature's S must be.
bool isCanonicalScalar(const unsigned char *s)
{
    unsigned char wide[crypto_core_ed25519_NONREDUCEDSCALARBYTES] = {};
    unsigned char reduced[crypto_core_ed25519_SCALARBYTES];
    std::copy(s, s + crypto_core_ed25519_SCALARBYTES, wide);
    crypto_core_ed25519_scalar_reduce(reduced, wide);
    return sodium_memcmp(reduced, s, crypto_core_ed25519_SCALARBYTES) == 0;
}

} // namespace

TArchiveSignature::KeyPair TArchiveSignature::MakeKeyPair()
{
    initialise();
    KeyPair pair;
    pair.publicKey.resize(PublicKeyBytes);
    pair.secretKey.resize(SecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray TArchiveSignature::ReadKeyFile(const QString &path, int keyBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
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
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(text) != text.size()
            || !file.flush())
            throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    AtomicFile::write(path, text);
}

QByteArray TArchiveSignature::SignFile(const QString &path, const QByteArray &secretKey)
{
    initialise();
    if (secretKey.size() != SecretKeyBytes)
        throw KelvoError(QStringLiteral("The secret key is not an Ed25519 secret key"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    QByteArray contents;
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !data) {
        contents = file.readAll();
        if (contents.size() != size)
            throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        data = reinterpret_cast<const uchar *>(contents.constData());
    }
    QByteArray signature(SignatureBytes, Qt::Uninitialized);
    static const unsigned char empty = 0;
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, data ? data : &empty,
                         quint64(size), bytesOf(secretKey));
    return signature;
}

// The check of crypto_sign_verify_detached, with the message hashed in
// slices: SHA-512(R || A || M) reduced to h, and R == [S]B - [h]A. The one
// call would want the whole archive in memory.
bool TArchiveSignature::VerifyFile(const QString &path, const QByteArray &signature,
                                   const QByteArray &publicKey)
{
    if (signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes)
        return false;
    initialise();
    const unsigned char *r = bytesOf(signature);
    const unsigned char *s = r + 32;
    const unsigned char *a = bytesOf(publicKey);
    if (!crypto_core_ed25519_is_valid_point(a) || !crypto_core_ed25519_is_valid_point(r)
        || !isCanonicalScalar(s))
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, r, 32);
    crypto_hash_sha512_update(&state, a, 32);
    QByteArray slice(SliceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(slice.data(), SliceBytes);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        crypto_hash_sha512_update(&state, bytesOf(slice), quint64(n));
    }
    unsigned char digest[crypto_hash_sha512_BYTES];
    crypto_hash_sha512_final(&state, digest);
    unsigned char h[crypto_core_ed25519_SCALARBYTES];
    crypto_core_ed25519_scalar_reduce(h, digest);

    unsigned char sb[crypto_core_ed25519_BYTES];
    unsigned char ha[crypto_core_ed25519_BYTES];
    unsigned char expected[crypto_core_ed25519_BYTES];
    if (crypto_scalarmult_ed25519_base_noclamp(sb, s) != 0 || crypto_scalarmult_ed25519_noclamp(ha, h, a) != 0
        || crypto_core_ed25519_sub(expected, sb, ha) != 0)
        return false;
    return crypto_verify_32(expected, r) == 0;
}
