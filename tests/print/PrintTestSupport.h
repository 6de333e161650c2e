#pragma once
#include "DialogScript.h"
#include "TestFiles.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Helpers shared by the print tests.
namespace PrintTest {

// A data file: the declaration and "<Session>" + body + "</Session>".
void writeDataFile(const QString &path, const QString &sessionBody);
// A kind folder in dir: its "dataprint.ini" holds printSection under
// "[print]" (none when printSection is null); returns the project path.
QString writeKind(const QString &dir, const QString &printSection);

// What one of poppler's tools (pdftotext, pdfinfo) writes for a PDF file,
// given between options and after; fails the test when the
// tool is missing or fails.
QByteArray popplerOutput(const QString &tool, const QStringList &options, const QString &pdfPath,
                         const QStringList &after = {});
// The text of a PDF file in the order it was drawn (pdftotext -raw); fails
// the test when the tool is missing or the file cannot be read.
QString pdfText(const QString &path);
// Text with every kind of white space removed, for comparing printed text
// regardless of where lines were broken.
QString withoutSpaces(const QString &text);

// A JPEG picture of the given size in one colour.
QByteArray jpegBytes(int width, int height);

} // namespace PrintTest
