#include "TPictureCheck.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Decoded this small only to see that the data decodes at all.
const QSize ProbeSize(64, 64);

} // namespace

bool TPictureCheck::endsWhole(const QByteArray &jpeg)
{
    // Walks the file's segments from its start marker to its end marker;
    // data after the end (a camera's trailer) does not matter.
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype n = jpeg.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i < n) {
        if (b[i] != 0xFF)
            return false;
        while (i < n && b[i] == 0xFF)   // fill bytes before a marker
            ++i;
        if (i >= n)
            return false;
        const uchar code = b[i++];
        if (code == 0xD9)
            return true;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;   // markers without a segment
        if (i + 2 > n)
            return false;
        const qsizetype length = (qsizetype(b[i]) << 8) | b[i + 1];
        if (length < 2 || i + length > n)
            return false;
        i += length;
        if (code != 0xDA)
            continue;
        // The scan's coded data runs to the next marker: 0xFF followed by
        // anything but a stuffed zero or a restart marker.
        while (i + 1 < n && !(b[i] == 0xFF && b[i + 1] != 0x00 && (b[i + 1] < 0xD0 || b[i + 1] > 0xD7)))
            ++i;
        if (i + 1 >= n)
            return false;
    }
    return false;
}

QString TPictureCheck::problem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("文件不存在");
    QFile file;
    QString reason;
    if (RegularFile::open(path, &file, &reason) != RegularFile::Status::Read)
        return QStringLiteral("文件无法打开（%1）").arg(reason);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("文件无法读取（%1）").arg(file.errorString());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "jpeg" && reader.format() != "jpg")
        return QStringLiteral("不是 JPEG 图片");
    if (!endsWhole(bytes))
        return QStringLiteral("图片文件不完整");
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("图片无法解码");
    reader.setScaledSize(size.scaled(ProbeSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    if (reader.read().isNull())
        return QStringLiteral("图片无法解码（%1）").arg(reader.errorString());
    return QString();
}
