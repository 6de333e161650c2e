#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class TCertificateTitles;
class TFormData;
class XmlElement;

// Writing a document's data into a data file through the kind's field map,
// reading it back, and the derived files of submission. No window takes part;
// errors are thrown as KelvoError.

// Writes the fields above 100 that the map names, in form order. The whole
// document is built in memory before anything is written, and the file is
// replaced in one step: a save that fails leaves the old file whole.
void WriteDataFile(const QString &iniPath, const QString &fileName, const TFormData &data);
// The bytes WriteDataFile would write to fileName (named in its errors), with
// a save stamp of their own.
QByteArray DataFileBytes(const QString &iniPath, const QString &fileName, const TFormData &data);
// Reads every field above 100 that the map names and returns those fields
// in form order. Everything is read before data changes: a file that fails
// to load leaves data as it was.
QList<int> ReadDataFile(const QString &iniPath, const QString &fileName, TFormData &data);
QString FindCertificateTitle(const XmlElement &docInfo, const QString &path, TCertificateTitles &titles);
QString GetPictureFile(const QString &dataFile);
// The submission copy of a saved data file (its path followed by ".xml"), or
// empty text when the file cannot be copied. Throws KelvoError, leaving no
// copy behind, when the copy cannot be read or rewritten.
QString MakeSubmitCopy(const QString &dataFile);

// The text of a save stamp before encoding: "<short date> <long time> [dddddd]".
QString SaveStampText();
