/*
 * Turns whole text files into lists of decoded lines and back. Both Loads bring the complete file
 * into memory and hand its bytes to Split; Save builds the complete file before a single
 * AtomicFile write. Append is Load, then Save, so it costs a full rewrite and needs a file that
 * already exists.
 */
#include "TLineFile.h"
#include "PlatformFiles.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "KelvoError.h"
#include "TextCodec.h"

#include <QFileInfo>

QStringList TLineFile::Load(const QString &path)
{
    return Split(RegularFile::readAll(path));
}

QStringList TLineFile::Load(const QString &path, qint64 maxBytes)
{
    RegularFile::refuseSpecial(path);
    const qint64 size = QFileInfo(path).size();
    if (size > maxBytes)
        throw KelvoError(QStringLiteral("%1: 文件有 %2 字节，超过了允许的 %3 字节").arg(PlatformFiles::displayPath(path)).arg(size).arg(maxBytes));
    return Load(path);
}

QStringList TLineFile::Split(const QByteArray &bytes)
{
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    const QList<QByteArray> raw = bytes.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray line = raw.at(i);
        // A closing line end leaves one empty part behind, which is dropped: "a\nb\n" splits into
        // three parts and gives two lines, while "a\n\n" still gives "a" and an empty line.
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
