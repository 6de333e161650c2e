#pragma once
#include <QString>

class QWidget;
class QObject;
class XmlElement;

// Writing a view into a data file through the kind's field map, reading it
// back, and the derived files of submission. Errors are thrown as KelvoError.

// The whole document is built in memory before anything is written, and the
// file is replaced in one step: a save that fails leaves the old file whole.
void WriteDataFile(const QString &iniPath, const QString &fileName, QWidget *panel);
// Every value is read before any control changes: a file that fails to load
// leaves the view as it was.
void ReadDataFile(const QString &iniPath, const QString &fileName, QWidget *panel);
QString GetControlValue(QWidget *panel, int tag);
void SetControlValue(QWidget *control, const QString &value);
QString FindCertificateTitle(const XmlElement &docInfo, const QString &path);
QString GetPictureFile(const QString &dataFile);
QString MakeSubmitCopy(const QString &dataFile);

// The text of a save stamp before encoding: "<short date> <long time> [dddddd]".
QString SaveStampText();
