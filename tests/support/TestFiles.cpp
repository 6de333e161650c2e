/*
 * Reads and writes whole files for the tests; the GBK and XML writers only build the bytes and
 * leave folder creation and error reporting to writeFile().
 */
#include "TestFiles.h"

#include "FolderCopy.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // The flush is part of the test because buffered bytes may reach the disk only then, and a
    // full disk would otherwise go unnoticed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1: %2").arg(path, f.errorString())), __FILE__, __LINE__);
}

QByteArray gbk(const QString &text)
{
    return TextCodec::encode(text);
}

void writeGbk(const QString &path, const QString &text)
{
    writeFile(path, gbk(text));
}

void writeGbXml(const QString &path, const QString &body)
{
    writeFile(path, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n" + gbk(body));
}

void copyTree(const QString &from, const QString &to)
{
    FolderCopy::copyTree(from, to);
}
