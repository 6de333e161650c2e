#pragma once
#include "FormKind.h"
#include <QDateTime>

// Makes everything one kind ships with from its compiled form:
// config/<folder>/{template, page pictures, dataprint.ini, rave.rav} and
// data/{sample file, sample picture} under the output folder.
class FormMaker {
public:
    struct Options {
        QString outDir;          // forms-out
        QString installedData;   // the data folder of the installed tree, for the picture path
        QString renderDir;       // previews of the printed sample; empty: none
        QDateTime savedAt;       // the sample's save stamp
    };

    static void make(const FormKind &kind, const Options &options);

private:
    static void makeDir(const QString &path);
    static void writeReport(const FormKind &kind, const QString &folder);
    static void writeSample(const FormKind &kind, const Options &options);
    static void writePreviews(const FormKind &kind, const Options &options);
};
