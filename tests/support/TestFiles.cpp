#include "TestFiles.h"

#include "FolderCopy.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void copyTree(const QString &from, const QString &to)
{
    FolderCopy::copyTree(from, to);
}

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
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray gbk(const QString &text)
{
    return TextCodec::encode(text);
}
