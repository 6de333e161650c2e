/*
 * Works out SHA-256 with libsodium's multi-part calls; the hash state lies inside State itself, so
 * no destructor of its own is needed.
 */
#include "Sha256Digest.h"

#include <sodium.h>

struct Sha256Digest::State {
    crypto_hash_sha256_state context;
};

std::unique_ptr<Sha256Digest> Sha256Digest::start()
{
    auto state = std::make_unique<State>();
    // Fills the state in place, so this start() has no path that returns null.
    crypto_hash_sha256_init(&state->context);
    return std::unique_ptr<Sha256Digest>(new Sha256Digest(std::move(state)));
}

Sha256Digest::Sha256Digest(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

Sha256Digest::~Sha256Digest() = default;

bool Sha256Digest::add(const QByteArray &piece)
{
    // libsodium reports success as 0, which becomes true here.
    return crypto_hash_sha256_update(&m_state->context, reinterpret_cast<const unsigned char *>(piece.constData()),
                                     quint64(piece.size()))
        == 0;
}

QByteArray Sha256Digest::finish()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (crypto_hash_sha256_final(&m_state->context, digest) != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(crypto_hash_sha256_BYTES));
}
