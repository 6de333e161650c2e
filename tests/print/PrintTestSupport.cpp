/*
 * Builds input files for the print tests and reads back what was printed. The writers go through
 * writeGbk; the readers run a poppler tool on a finished PDF, pdfText being popplerOutput with
 * fixed options. A failure is reported with QTest::qFail, which marks the running test but does
 * not leave the function, so an empty result follows and callers must ask
 * QTest::currentTestFailed() themselves.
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
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace PrintTest {

// The body goes in as it stands, so the caller supplies well-formed XML with its special
// characters already escaped.
void writeDataFile(const QString &path, const QString &sessionBody)
{
    writeGbk(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Session>")
                       + sessionBody + QStringLiteral("</Session>\r\n"));
}

// Only the ini file is written here; the returned rave.rav path is just a name until someone
// creates that file. An empty but non-null printSection still writes the ini, with an empty
// [print] section.
QString writeKind(const QString &dir, const QString &printSection)
{
    QDir().mkpath(dir);
    if (!printSection.isNull())
        writeGbk(QDir(dir).filePath(QStringLiteral("dataprint.ini")),
                 QStringLiteral("[data]\r\n101=Session_X\r\n[print]\r\n") + printSection);
    return QDir(dir).filePath(QStringLiteral("rave.rav"));
}

#ifdef Q_OS_WIN
// A file's path as the host sees it (Wine's own call): the host's tools run
// as programs of their own and know nothing of Windows paths.
QString hostPath(const QString &path)
{
    using UnixName = char *(CDECL *)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // Only Wine's kernel32 exports this function; elsewhere the lookup gives null and the path
    // comes back empty.
    if (!unixName)
        return QString();
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    char *name = unixName(reinterpret_cast<LPCWSTR>(native.utf16()));
    if (!name)
        return QString();
    const QString out = QString::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}
#endif

QByteArray popplerOutput(const QString &tool, const QStringList &options, const QString &pdfPath,
                         const QStringList &after)
{
#ifdef Q_OS_WIN
    // Under Wine the host's tool runs as a host program (start /unix), whose
    // standard output reaches no Windows pipe and whose end nobody waits for:
    // the host's shell writes the output beside the PDF and names it when the
    // tool has succeeded (or leaves a ".failed" file).
    if (!QFileInfo(QStringLiteral("/usr/bin/") + tool).isFile()) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" is missing (scripts/install-deps installs poppler-utils)")),
                     __FILE__, __LINE__);
        return QByteArray();
    }
    const QString outPath = pdfPath + QStringLiteral(".out");
    const QString failedPath = pdfPath + QStringLiteral(".failed");
    // Results of an earlier call on the same PDF must go first, or the wait below would end at
    // once on the old file.
    QFile::remove(outPath);
    QFile::remove(failedPath);
    // The output grows in a .part file and is renamed only after success, so a visible .out file
    // is complete. For out.pdf the results are out.pdf.out or, holding the tool's error text,
    // out.pdf.failed. The argument "sh" after the script fills $0, which makes the output path $1.
    const QString script = QStringLiteral("out=$1; shift; if \"$@\" >\"$out.part\" 2>\"$out.err\"; "
                                          "then mv \"$out.part\" \"$out\"; else mv \"$out.err\" \"${out%.out}.failed\"; fi");
    const QStringList arguments = QStringList{QStringLiteral("/unix"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                                              QStringLiteral("sh"), hostPath(outPath), QStringLiteral("/usr/bin/") + tool}
                                  + options + QStringList{hostPath(pdfPath)} + after;
    if (QProcess::execute(QStringLiteral("start.exe"), arguments) != 0) {
        QTest::qFail(qPrintable(QStringLiteral("cannot start ") + tool), __FILE__, __LINE__);
        return QByteArray();
    }
    // The loop does not fail by itself: after 60 seconds without either file, control goes on and
    // opening the output reports the failure.
    QTRY_LOOP_IMPL(QFileInfo::exists(outPath) || QFileInfo::exists(failedPath), 60000, 50);
    QFile out(outPath);
    if (!out.open(QIODevice::ReadOnly)) {
        QFile failed(failedPath);
        failed.open(QIODevice::ReadOnly);
        QTest::qFail(qPrintable(tool + QStringLiteral(" failed on ") + pdfPath + QLatin1Char(' ')
                                + QString::fromUtf8(failed.readAll())),
                     __FILE__, __LINE__);
        return QByteArray();
    }
    return out.readAll();
#else
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" is missing (scripts/install-deps installs poppler-utils)")),
                     __FILE__, __LINE__);
        return QByteArray();
    }
    QProcess p;
    p.start(program, options + QStringList{pdfPath} + after);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" failed on ") + pdfPath + QLatin1Char(' ')
                                + QString::fromUtf8(p.readAllStandardError())),
                     __FILE__, __LINE__);
        return QByteArray();
    }
    return p.readAllStandardOutput();
#endif
}

// The final "-" sends the text to standard output and must follow the PDF path; the requested
// UTF-8 matches the decoding here.
QString pdfText(const QString &path)
{
    return QString::fromUtf8(popplerOutput(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")}, path,
                                           {QStringLiteral("-")}));
}

// QChar::isSpace also covers the ideographic space U+3000, which the forms use between page
// numbers.
QString withoutSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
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
