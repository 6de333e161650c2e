#pragma once
#include <QString>

class QWidget;
class QObject;
class XmlElement;

// Writing a view into a data file through the kind's field map, reading it
// back, and the derived files of submission. Errors are thrown as KelvoError.
void WriteDataFile(const QString &iniPath, const QString &fileName, QWidget *panel);
void ReadDataFile(const QString &iniPath, const QString &fileName, QWidget *panel);
QString GetControlValue(QWidget *panel, int tag);
void SetControlValue(QWidget *control, const QString &value);
QString FindCertificateTitle(const XmlElement &docInfo, const QString &path);
QString GetPictureFile(const QString &dataFile);
QString MakeSubmitCopy(const QString &dataFile);
