#pragma once
#include <QString>

// The names and folder of an export, worked out from the submission copy's
// file name, which ends with the data file's extension and ".xml"
// (a1.dda.xml). The data file's extension is taken to be 4 characters long,
// as ".dda" and ".dma" are.
class TExportNames {
public:
    // The copy's own file name: a1.dda.xml.
    static QString DefaultDataName(const QString &submitFile);
    // The copy's file name less ".dda.xml", with ".jpg": a1.jpg.
    static QString DefaultPictureName(const QString &submitFile);
    // A typed data name with the copy's ".xml" and the kind's extension
    // (in any case) taken out and the copy's last 8 characters put on:
    // b2, b2.xml and b2.DDA.xml all become b2.dda.xml. Empty stays empty.
    static QString NormaliseDataName(const QString &typed, const QString &submitFile);
    // A typed picture name with its extension replaced by, or given, ".jpg".
    static QString NormalisePictureName(const QString &typed);
    // The destination folder as typed: trimmed, doubled separators made
    // single, ending with a separator.
    static QString Folder(const QString &typed);
};
