#pragma once
#include <QByteArray>
#include <QString>

// Files of the tests' throw-away installations.
// Copies a folder with everything below it.
void copyTree(const QString &from, const QString &to);
QByteArray readFile(const QString &path);
// Makes the folders on the way.
void writeFile(const QString &path, const QByteArray &bytes);
// Text as the system stores it (code page 936).
QByteArray gbk(const QString &text);
