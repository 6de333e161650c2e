#pragma once
#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Checks an Ed25519 signature over bytes fed in pieces, as they arrive from
// the network or the disk: the message's SHA-512 is worked out on a thread
// of its own, so checking costs the feeder hardly any time, and no more than
// a few pieces are held at once.
class TArchiveVerifier {
public:
    // signature: the 64 bytes of crypto_sign_detached; publicKey: 32 bytes.
    TArchiveVerifier(const QByteArray &signature, const QByteArray &publicKey);
    ~TArchiveVerifier();
    TArchiveVerifier(const TArchiveVerifier &) = delete;
    TArchiveVerifier &operator=(const TArchiveVerifier &) = delete;

    // The next bytes of the message; waits while the thread is behind.
    void Update(const QByteArray &piece);
    // True when the bytes fed are what the key's owner signed. Ends the feeding.
    bool Finish();

private:
    void hashAll();
    bool checkEquation(const unsigned char digest[64]) const;

    QByteArray m_signature;
    QByteArray m_publicKey;
    bool m_wellFormed = false;  // key and signature can be checked at all

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    bool m_finished = false;
    bool m_hashFailed = false;
    unsigned char m_digest[64] = {};
    std::thread m_thread;
};
