#pragma once
#include <QString>
#include <QStringList>

// The sample data files an installation ships in its data folder. A data file
// names its advertisement picture by a full path, so a sample moved to
// another folder must be told where its picture now lies.
class SampleFiles {
public:
    // The data files in folder whose picture lies in fromFolder and whose
    // picture file stands beside them in folder are rewritten to name that
    // picture in toFolder (which need not exist yet). Returns the files
    // rewritten; throws KelvoError when one cannot be written.
    static QStringList repoint(const QString &folder, const QString &fromFolder, const QString &toFolder);
    // Copies every file of source into target, then points the copied data
    // files at the copied pictures. Copies and rewrites what it can.
    static void copyInto(const QString &source, const QString &target);
    // The picture path a data file names; empty for a file that is no data file.
    static QString picturePath(const QString &dataFile);
};
