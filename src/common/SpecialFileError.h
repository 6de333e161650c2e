#pragma once
#include "KelvoError.h"

// A path that names a pipe, a device or a socket where a file of the
// program belongs. Such a thing is never read or written: a pipe would block
// the program until someone writes to it. Programs that meet one while they
// start say so and end, where other start-up errors end them silently.
class SpecialFileError : public KelvoError {
public:
    explicit SpecialFileError(const QString &path);
};
