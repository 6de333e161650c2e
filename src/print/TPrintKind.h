#pragma once
#include <QString>

// What the report of one data-file kind takes beyond its field mapping: the
// kinds the print program knows, by the extension of their data files.
struct TPrintKind {
    QString extension;        // without the dot, lower case
    int certificateRows = 0;  // certificates with a row of their own on the form
    bool drugClassMarks = false;   // prescription or not, from "DrugClass"
    // Of a name on several lines of the parameter list the last one wins.
    bool lastLineWins = false;

    // The kind of ".<extension>" data files (any case); null when none.
    static const TPrintKind *find(const QString &extension);
};
