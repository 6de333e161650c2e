#include "TArchiveVerifier.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>

namespace {

constexpr size_t MaxQueuedPieces = 8;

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

struct DigestContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

} // namespace

TArchiveVerifier::TArchiveVerifier(const QByteArray &signature, const QByteArray &publicKey)
    : m_signature(signature)
    , m_publicKey(publicKey)
{
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return;
    const unsigned char *r = bytesOf(m_signature);
    m_wellFormed = crypto_core_ed25519_is_valid_point(bytesOf(m_publicKey)) && crypto_core_ed25519_is_valid_point(r)
        && isCanonicalScalar(r + 32);
    if (m_wellFormed)
        m_thread = std::thread([this] { hashAll(); });
}

TArchiveVerifier::~TArchiveVerifier()
{
    Finish();
}

void TArchiveVerifier::Update(const QByteArray &piece)
{
    if (!m_wellFormed || piece.isEmpty())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pieces.size() < MaxQueuedPieces || m_finished; });
    if (m_finished)
        return;
    m_pieces.push_back(piece);
    m_changed.notify_all();
}

// SHA-512(R || A || M), the hash that Ed25519 reduces to h.
void TArchiveVerifier::hashAll()
{
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha512(), nullptr) == 1
        && EVP_DigestUpdate(context.get(), m_signature.constData(), 32) == 1
        && EVP_DigestUpdate(context.get(), m_publicKey.constData(), 32) == 1;
    for (;;) {
        QByteArray piece;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_pieces.empty() || m_finished; });
            if (m_pieces.empty())
                break;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            m_changed.notify_all();
        }
        ok = ok && EVP_DigestUpdate(context.get(), piece.constData(), size_t(piece.size())) == 1;
    }
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(context.get(), m_digest, &length) == 1 && length == 64;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hashFailed = !ok;
}

bool TArchiveVerifier::Finish()
{
    if (!m_wellFormed)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    return !m_hashFailed && checkEquation(m_digest);
}

// R == [S]B - [h]A, as crypto_sign_verify_detached checks it.
bool TArchiveVerifier::checkEquation(const unsigned char digest[64]) const
{
    const unsigned char *r = bytesOf(m_signature);
    const unsigned char *s = r + 32;
    unsigned char wide[64];
    std::copy(digest, digest + 64, wide);
    unsigned char h[crypto_core_ed25519_SCALARBYTES];
    crypto_core_ed25519_scalar_reduce(h, wide);
    unsigned char sb[crypto_core_ed25519_BYTES];
    unsigned char ha[crypto_core_ed25519_BYTES];
    unsigned char expected[crypto_core_ed25519_BYTES];
    if (crypto_scalarmult_ed25519_base_noclamp(sb, s) != 0
        || crypto_scalarmult_ed25519_noclamp(ha, h, bytesOf(m_publicKey)) != 0
        || crypto_core_ed25519_sub(expected, sb, ha) != 0)
        return false;
    return crypto_verify_32(expected, r) == 0;
}
