#pragma once
#include "FormKind.h"
#include <QDateTime>

// Writes a kind's sample data file the way saving a filled-in view does:
// every mapped field in template order along its element path, then the
// save stamp "CheckDigit". Dates and the stamp are written as a
// Simplified-Chinese system writes them (yyyy/M/d, H:mm:ss).
class SampleDataWriter {
public:
    // picturePath: the full path the picture frame holds.
    static void write(const FormKind &kind, const QString &path, const QString &picturePath, const QDateTime &savedAt);
    // The value a control of the sample gives, as the view would save it.
    static QString valueOf(const FormControl &control, const QString &picturePath);
    // "<date> <time> [dddddd]" with six random digits 0 to 8.
    static QString stamp(const QDateTime &savedAt);
};
