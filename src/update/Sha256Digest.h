#pragma once
#include <QByteArray>
#include <memory>

// A SHA-256 worked out over bytes fed in pieces. The library behind it is the
// build's choice (Sha256DigestOpenSsl.cpp or Sha256DigestSodium.cpp).
class Sha256Digest {
public:
    // Null when the library could not start one.
    static std::unique_ptr<Sha256Digest> start();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest &) = delete;
    Sha256Digest &operator=(const Sha256Digest &) = delete;

    bool add(const QByteArray &piece);
    // The 32 bytes of the digest, empty when it could not be worked out.
    QByteArray finish();

private:
    struct State;
    explicit Sha256Digest(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
