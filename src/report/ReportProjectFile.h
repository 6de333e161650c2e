#pragma once
#include <QByteArray>
#include <QString>

class ReportProject;

// Reading and writing the report project file; the format is described in
// ReportProject.h. Errors are thrown as KelvoError.
class ReportProjectFile {
public:
    static ReportProject read(const QString &path);
    static void write(const ReportProject &project, const QString &path);
    // The bytes write() puts into the file.
    static QByteArray toBytes(const ReportProject &project);
};
