#pragma once
#include <QByteArray>
#include <QString>

// Ed25519 detached signatures of archive files, as crypto_sign_detached makes
// them, of the archive's file name and SHA-256 (TArchiveVerifier::SignedMessage). Key files
// hold one line of Base64 (lines starting with "#" are comments); a signature
// file holds the 64 bytes alone.
class TArchiveSignature {
public:
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SecretKeyBytes = 64;
    static constexpr int SignatureBytes = 64;

    struct KeyPair {
        QByteArray publicKey;
        QByteArray secretKey;
    };
    static KeyPair MakeKeyPair();

    // The key in the file; empty when the file is missing, holds no key, or
    // holds one of another length.
    static QByteArray ReadKeyFile(const QString &path, int keyBytes);
    // Writes a key file with a comment line; a secret key file is readable
    // by its owner only. Throws KelvoError with the system's text.
    static void WriteKeyFile(const QString &path, const QByteArray &key, const QString &comment,
                             bool secret);

    // The signature of the file's name and bytes. Throws KelvoError.
    static QByteArray SignFile(const QString &path, const QByteArray &secretKey);
    // True when signature is the publisher's signature of the file's name
    // and bytes.
    // Reads the file in slices (TArchiveVerifier), so an archive of any size
    // costs little memory.
    static bool VerifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);
};
