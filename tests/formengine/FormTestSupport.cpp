#include "FormTestSupport.h"

#include "TextCodec.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

void writeJpeg(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::darkBlue);
    painter.end();
    QVERIFY(image.save(path, "JPG"));
}

QString copyExample(const QString &dir)
{
    const QString templatePath = dir + QStringLiteral("/example.xml");
    QFile::remove(templatePath);
    QFile::remove(dir + QStringLiteral("/dataprint.ini"));
    QFile::copy(fixture(QStringLiteral("example.xml")), templatePath);
    QFile::copy(fixture(QStringLiteral("dataprint.ini")), dir + QStringLiteral("/dataprint.ini"));
    writeJpeg(dir + QStringLiteral("/p1.jpg"), 64, 90);
    return templatePath;
}

QWidget *control(QWidget *panel, const QString &name)
{
    return panel->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

// A grey baseline JPEG of any size, written without ever holding its pixels:
// one component, and Huffman tables with a single one-bit code each, so every
// 8 x 8 block (DC difference 0, then end of block) takes two zero bits.
void writeFlatJpeg(const QString &path, int width, int height)
{
    QByteArray bytes;
    auto u8 = [&bytes](int v) { bytes.append(char(v & 0xff)); };
    auto u16 = [&](int v) {
        u8(v >> 8);
        u8(v);
    };
    u16(0xFFD8);                                        // SOI
    u16(0xFFDB); u16(67); u8(0);                        // DQT, table 0
    for (int i = 0; i < 64; ++i)
        u8(1);
    u16(0xFFC0); u16(11); u8(8); u16(height); u16(width); u8(1); u8(1); u8(0x11); u8(0);   // SOF0
    for (int tableClass : {0x00, 0x10}) {               // DHT: DC 0, AC 0; one code of length 1, symbol 0
        u16(0xFFC4); u16(2 + 17 + 1); u8(tableClass);
        u8(1);
        for (int i = 1; i < 16; ++i)
            u8(0);
        u8(0);
    }
    u16(0xFFDA); u16(8); u8(1); u8(1); u8(0x00); u8(0); u8(63); u8(0);   // SOS
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    const qint64 bits = blocks * 2;
    bytes.append(QByteArray(int(bits / 8), '\0'));
    if (const int rest = int(bits % 8))
        u8(0xff >> rest);                               // the rest padded with one-bits
    u16(0xFFD9);                                        // EOI
    writeFile(path, bytes);
}
