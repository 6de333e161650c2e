#pragma once
#include <QByteArray>
#include <QString>

// The files of the tests: fixtures, whole files written and read back, and
// text as the system stores it (code page 936).

#ifdef KELVO_FIXTURES
// A file of this area's fixtures folder (tests/<area>/fixtures); each area's
// program names its own folder, so the shared pieces have none.
inline QString fixture(const QString &name)
{
    return QStringLiteral(KELVO_FIXTURES "/") + name;
}
#endif
// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Writes the whole file, making the folders on the way; a file that cannot be
// written fails the running test.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray gbk(const QString &text);
void writeGbk(const QString &path, const QString &text);
// A template or data file: the GB2312 declaration, then body.
void writeGbXml(const QString &path, const QString &body);
// Copies a folder with everything below it.
void copyTree(const QString &from, const QString &to);
