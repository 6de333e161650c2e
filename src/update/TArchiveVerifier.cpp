#include "TArchiveVerifier.h"

#ifndef Q_OS_WIN
#include <openssl/evp.h>
#endif
#include <sodium.h>

namespace {

// SHA-256 runs several times faster than the network delivers a large
// archive; Ed25519's own SHA-512 over the whole archive would not.
constexpr int DigestBytes = 32;
// Pieces waiting for the hashing thread: the download and the check of a
// file on disk both hand over pieces of a megabyte.
constexpr size_t MaxQueuedPieces = 2;
const QByteArray MessageHead("Kelvo update archive name and SHA-256\n");

#ifdef Q_OS_WIN
crypto_hash_sha256_state *newDigest()
{
    auto *context = new crypto_hash_sha256_state;
    crypto_hash_sha256_init(context);
    return context;
}

bool addToDigest(crypto_hash_sha256_state *context, const QByteArray &piece)
{
    return crypto_hash_sha256_update(context, reinterpret_cast<const unsigned char *>(piece.constData()),
                                     quint64(piece.size()))
        == 0;
}

QByteArray finishDigest(crypto_hash_sha256_state *context)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (crypto_hash_sha256_final(context, digest) != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), DigestBytes);
}
#else
EVP_MD_CTX *newDigest()
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    if (context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        return nullptr;
    }
    return context;
}

bool addToDigest(EVP_MD_CTX *context, const QByteArray &piece)
{
    return EVP_DigestUpdate(context, piece.constData(), size_t(piece.size())) == 1;
}

QByteArray finishDigest(EVP_MD_CTX *context)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1 || length != DigestBytes)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), DigestBytes);
}
#endif

} // namespace

void TArchiveVerifier::DigestContextFree::operator()(DigestContext *context) const
{
#ifdef Q_OS_WIN
    delete context;
#else
    EVP_MD_CTX_free(context);
#endif
}

TArchiveVerifier::TArchiveVerifier()
    : TArchiveVerifier(QString(), QByteArray(), QByteArray())
{
}

TArchiveVerifier::TArchiveVerifier(const QString &name, const QByteArray &signature, const QByteArray &publicKey)
    : m_name(name)
    , m_signature(signature)
    , m_publicKey(publicKey)
{
    // OpenSSL's first use reads its configuration: on the thread too, while
    // the first bytes are still on their way.
    m_hashing = std::make_unique<TPieceWorker>(
        [this](const QByteArray &piece) {
            return startDigest() && addToDigest(m_context.get(), piece);
        },
        MaxQueuedPieces, [this] { startDigest(); });
}

bool TArchiveVerifier::startDigest()
{
    if (!m_context) {
        m_context.reset(newDigest());
        m_started = m_context != nullptr;
    }
    return m_started;
}

TArchiveVerifier::~TArchiveVerifier()
{
    Digest();
}

void TArchiveVerifier::Update(const QByteArray &piece)
{
    if (!m_finished)
        m_hashing->Put(piece);
}

QByteArray TArchiveVerifier::Digest()
{
    if (m_finished)
        return m_digest;
    m_finished = true;
    if (m_hashing->Finish() && startDigest())
        m_digest = finishDigest(m_context.get());
    return m_digest;
}

bool TArchiveVerifier::Finish()
{
    const QByteArray digest = Digest();
    if (digest.isEmpty() || m_signature.size() != crypto_sign_BYTES
        || m_publicKey.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return false;
    const QByteArray message = SignedMessage(m_name, digest);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(m_signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char *>(m_publicKey.constData()))
        == 0;
}

QByteArray TArchiveVerifier::SignedMessage(const QString &name, const QByteArray &digest)
{
    return MessageHead + name.toUtf8() + '\n' + digest;
}
