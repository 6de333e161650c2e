#include "TArchiveVerifier.h"

#include <sodium.h>

namespace {

// SHA-256 runs several times faster than the network delivers a large
// archive; Ed25519's own SHA-512 over the whole archive would not.

// Pieces waiting for the hashing thread: the download and the check of a
// file on disk both hand over pieces of a megabyte.
constexpr size_t MaxQueuedPieces = 2;
const QByteArray MessageHead("Kelvo update archive name and SHA-256\n");

} // namespace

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
            return startDigest() && m_context->add(piece);
        },
        MaxQueuedPieces, [this] { startDigest(); });
}

bool TArchiveVerifier::startDigest()
{
    if (!m_context) {
        m_context = Sha256Digest::start();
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
        m_digest = m_context->finish();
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
