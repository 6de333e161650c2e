/*
 * Makes the input files of the print tests and reads printed output back as text. Files are
 * written in GBK, and PDF text comes from the external pdftotext program; when that fails, the
 * running test is marked failed but the caller still goes on, with a null string in hand.
 */
#include "PrintTestSupport.h"
#include "TextCodec.h"
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace PrintTest {

void writeDataFile(const QString &path, const QString &sessionBody)
{
    writeGbk(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Session>")
                       + sessionBody + QStringLiteral("</Session>\r\n"));
}

QString writeKind(const QString &dir, const QString &printSection)
{
    QDir().mkpath(dir);
    // An empty section, unlike a null one, still writes the file, ending at a bare [print]
    // heading.
    if (!printSection.isNull())
        writeGbk(QDir(dir).filePath(QStringLiteral("dataprint.ini")),
                 QStringLiteral("[data]\r\n101=Session_X\r\n[print]\r\n") + printSection);
    return QDir(dir).filePath(QStringLiteral("rave.rav"));
}

QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        QTest::qFail("pdftotext is missing (scripts/install-deps installs poppler-utils)", __FILE__, __LINE__);
        return QString();
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // waitForFinished() is also false when the program could not start, so a failed start, a
    // timeout, a crash and a non-zero exit all end here.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed on ") + path + QLatin1Char(' ')
                                + QString::fromUtf8(p.readAllStandardError())),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString withoutSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // isSpace() also matches the form feed and the ideographic space, so pages must be counted
        // before this runs.
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace PrintTest
