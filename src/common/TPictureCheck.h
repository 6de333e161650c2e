#pragma once
#include <QString>

// Whether a picture the report prints can be read whole. The advertisement
// is a JPEG: a file that is missing, is something else, or is cut short
// would print as an empty or half-grey box, so it is found before printing.
class TPictureCheck {
public:
    // Empty when the picture prints as it is; otherwise what is wrong with
    // it, as a sentence for the user.
    static QString problem(const QString &path);

    // True when the JPEG's segments and scans run whole up to its end marker.
    static bool endsWhole(const QByteArray &jpeg);
};
