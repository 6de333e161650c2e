#pragma once
#include "DataFileKind.h"

class IniFile;

// The report projects the print program finds in [ravepath] of KelvoPrt.ini.
class TRavePaths {
public:
    // The kind's folder (from its template path) followed by "rave.rav".
    static QString ReportProjectOf(const DataFileKind &kind);
    // Writes "dma" then "dda"; a key whose kind is not configured is left alone.
    // Throws KelvoError when the file cannot be written.
    static void Write(IniFile &printIni, const QList<DataFileKind> &kinds);
};
