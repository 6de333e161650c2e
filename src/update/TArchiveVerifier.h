#pragma once
#include "Sha256Digest.h"
#include "TPieceWorker.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The digest an archive's signature covers, worked out over bytes fed in
// pieces as they arrive from the network or the disk: SHA-256 runs on a
// thread of its own, so that it costs the feeder hardly any time, and no more
// than a few pieces are held at once. The signature itself is an Ed25519
// signature (libsodium's crypto_sign_detached) of SignedMessage(name, digest):
// it binds the bytes to the archive's name, so that an archive published
// again under another name (an old one coming back as new) does not verify.
class TArchiveVerifier {
public:
    // name: the archive's file name as the server lists it; signature: the
    // 64 bytes of crypto_sign_detached; publicKey: 32 bytes. Without them
    // (empty) it only works out the digest.
    TArchiveVerifier(const QString &name, const QByteArray &signature, const QByteArray &publicKey);
    TArchiveVerifier();
    ~TArchiveVerifier();
    TArchiveVerifier(const TArchiveVerifier &) = delete;
    TArchiveVerifier &operator=(const TArchiveVerifier &) = delete;

    // The next bytes of the archive; waits while the thread is behind.
    void Update(const QByteArray &piece);
    // True when the bytes fed are what the key's owner signed. Ends the feeding.
    bool Finish();
    // The archive's SHA-256 (32 bytes), empty when it could not be worked
    // out. Ends the feeding.
    QByteArray Digest();

    // What is signed for an archive of this name and SHA-256: a line naming
    // the scheme, a line with the name in UTF-8, then the 32 bytes of the digest.
    static QByteArray SignedMessage(const QString &name, const QByteArray &digest);

private:
    // On the hashing thread, or on this one once that has ended.
    bool startDigest();

    QString m_name;
    QByteArray m_signature;
    QByteArray m_publicKey;
    bool m_finished = false;
    QByteArray m_digest;
    std::unique_ptr<Sha256Digest> m_context;
    bool m_started = false;
    std::unique_ptr<TPieceWorker> m_hashing;
};
