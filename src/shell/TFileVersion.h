#pragma once
#include <QString>

// The program's version, compiled into its file as a record that can be read
// back from the file, as a version resource is.
class TFileVersion {
public:
    // The version of this build, as the record holds it.
    static QString Current();
    // major.minor.release.build as the file's record gives them; "" when the
    // file is missing or carries no record.
    static QString ReadFrom(const QString &programPath);
};
