#pragma once
#include <QString>
#include <QStringList>

// The marker file in the update folder that stops the main program's
// periodic update checks until its next start. Its name is compared without
// regard to case, as the two programs spell it differently.
class UpdateMarker {
public:
    // Every file of the folder whose name is the marker's in any case.
    static QStringList find(const QString &updateFolder);
    static bool exists(const QString &updateFolder) { return !find(updateFolder).isEmpty(); }
    // Deletes the marker in whatever case it is spelt, read-only or not;
    // true when none is left.
    static bool remove(const QString &updateFolder);
    // Writes the marker with its single line "NoMsg", replacing one in any
    // spelling. Throws KelvoError with the system's text.
    static void write(const QString &updateFolder);
    // Makes a file deletable and writable by its owner, as clearing the
    // read-only attribute does on Windows; false when that failed.
    static bool makeWritable(const QString &path);
};
