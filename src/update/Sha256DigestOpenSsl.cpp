/*
 * Works out SHA-256 with OpenSSL's EVP calls; start() hands out an object only once its context is
 * ready, so add() and finish() use it without checking.
 */
#include "Sha256Digest.h"

#include <openssl/evp.h>

namespace {

constexpr unsigned int DigestBytes = 32;

} // namespace

struct Sha256Digest::State {
    EVP_MD_CTX *context = nullptr;
    // EVP_MD_CTX_free accepts null, so a State whose context could not be made is destroyed the
    // same way.
    ~State() { EVP_MD_CTX_free(context); }
};

std::unique_ptr<Sha256Digest> Sha256Digest::start()
{
    auto state = std::make_unique<State>();
    state->context = EVP_MD_CTX_new();
    if (!state->context || EVP_DigestInit_ex(state->context, EVP_sha256(), nullptr) != 1)
        return nullptr;
    return std::unique_ptr<Sha256Digest>(new Sha256Digest(std::move(state)));
}

Sha256Digest::Sha256Digest(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

Sha256Digest::~Sha256Digest() = default;

bool Sha256Digest::add(const QByteArray &piece)
{
    return EVP_DigestUpdate(m_state->context, piece.constData(), size_t(piece.size())) == 1;
}

QByteArray Sha256Digest::finish()
{
    // Has room for the longest EVP digest; the length check below leaves callers with 32 bytes or
    // none.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_state->context, digest, &length) != 1 || length != DigestBytes)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(DigestBytes));
}
