/*
 * Both directions go through the whole file in memory, so Append rewrites everything and turns LF
 * line ends into CR LF.
 */
#include "TLineFile.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "TextCodec.h"

QStringList TLineFile::Load(const QString &path)
{
    const QByteArray bytes = RegularFile::readAll(path);
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    // Splitting comes before decoding, as no second byte of a code page 936 character is as low as
    // LF. "a\r\nb\r\n" gives "a\r", "b\r" and an empty last piece, which is dropped below.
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
