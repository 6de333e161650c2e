#include "TLineFile.h"

#include "AtomicFile.h"
#include "KelvoError.h"
#include "TextCodec.h"

#include <QFile>

QStringList TLineFile::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KelvoError(QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw KelvoError(QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    const QList<QByteArray> raw = bytes.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray line = raw.at(i);
        if (i == raw.size() - 1 && line.isEmpty())
            break;
        if (line.endsWith('\r'))
            line.chop(1);
        lines << TextCodec::decode(line);
    }
    return lines;
}

void TLineFile::Save(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += TextCodec::encode(line) + "\r\n";
    AtomicFile::write(path, bytes);
}

void TLineFile::Append(const QString &path, const QString &line)
{
    QStringList lines = Load(path);
    lines << line;
    Save(path, lines);
}
