#pragma once
#include <QByteArray>
#include <QString>

// Replaces a file's content all at once: written beside the target, synced
// and renamed over it, so a crash or a full disk never leaves a truncated
// file. Throws KelvoError with the system's text; the target is then as before.
// A target that is not a regular file is refused (SpecialFileError).
class AtomicFile {
public:
    static void write(const QString &path, const QByteArray &bytes);
};
