#include "TSysLog.h"

#include "AtomicFile.h"
#include "DateText.h"
#include "Dialogs.h"
#include "KelvoError.h"
#include "RegularFile.h"
#include "TFrmViewLog.h"
#include "TextCodec.h"

#include <QFile>

namespace {

QString padToBytes(const QString &text, int width)
{
    const int bytes = TextCodec::byteLength(text);
    return bytes >= width ? text : text + QString(width - bytes, QLatin1Char(' '));
}

// A control character would break or bend the line (a file name may hold a
// line end): it is written as an escape, so every entry stays one line.
QString escapeControls(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n')
            escaped += QStringLiteral("\\n");
        else if (u == '\r')
            escaped += QStringLiteral("\\r");
        else if (u == '\t')
            escaped += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            escaped += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            escaped += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    // CR LF, LF and a lone CR all end a line; a last line without an end
    // still counts.
    QList<QByteArray> lines;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(bytes.mid(start));
    return lines;
}

// The lines of the file; none when there is no file.
QList<QByteArray> readFileLines(const QString &path)
{
    QByteArray bytes;
    QString error;
    switch (RegularFile::read(path, &bytes, &error)) {
    case RegularFile::Status::Read:
        return splitLines(bytes);
    case RegularFile::Status::Missing:
        return {};
    case RegularFile::Status::Unreadable:
        break;
    }
    throw KelvoError(QStringLiteral("%1: %2").arg(path, error));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    // A log the user may write in a folder he may not (an installation owned
    // by the administrator) is written in place.
    file.allowWritingInPlace();
    if (!file.open() || file.device()->write(bytes) != bytes.size() || !file.commit())
        throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

// A last line left without its end gets one before anything is added.
bool endsOpen(QFile &file)
{
    const qint64 size = file.size();
    char last = '\n';
    return size > 0 && file.seek(size - 1) && file.getChar(&last) && last != '\n' && last != '\r';
}

void appendToFile(const QString &path, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Opened, a pipe would hold the program until someone reads it.
    RegularFile::refuseSpecial(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray data = endsOpen(file) ? QByteArray("\r\n") + bytes : bytes;
    if (!file.seek(file.size()) || file.write(data) != data.size() || !file.flush())
        throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

TSysLog::TSysLog(const QString &logPath)
    : m_logPath(logPath)
{
}

TFrmViewLog *TSysLog::Viewer()
{
    if (!m_viewer)
        m_viewer = std::make_unique<TFrmViewLog>(*this);
    return m_viewer.get();
}

TSysLog::~TSysLog() = default;

void TSysLog::WriteLog(const QString &operation, const QString &object)
{
    AppendEntry(TLog{QDate::currentDate(), QTime::currentTime(), operation, object});
}

void TSysLog::AppendEntry(const TLog &entry)
{
    m_pending.append(FormatEntry(entry));
}

QString TSysLog::FormatEntry(const TLog &entry)
{
    return padToBytes(DateText::toText(entry.date), 12) + padToBytes(DateText::longTimeText(entry.time), 13)
        + padToBytes(escapeControls(entry.operation), 12) + padToBytes(escapeControls(entry.object), 50);
}

void TSysLog::Flush()
{
    // Appended, so that lines already in the file are kept byte for byte,
    // whatever they hold, and a large log is never read to add a line.
    QByteArray bytes;
    for (const QString &line : m_pending) {
        bytes += TextCodec::encode(line);
        bytes += "\r\n";
    }
    appendToFile(m_logPath, bytes);
    m_pending.clear();
}

void TSysLog::ShowViewer()
{
    Flush();
    TFrmViewLog *viewer = Viewer();
    viewer->LoadFromFile(m_logPath);
    Dialogs::exec(viewer);
    // A large log's lines take memory the program has no more use for.
    viewer->ReleaseLines();
}

QStringList TSysLog::ReadLines(const QString &path)
{
    QStringList lines;
    for (const QByteArray &line : readFileLines(path))
        lines.append(TextCodec::decode(line));
    return lines;
}

void TSysLog::WriteLines(const QString &path, const QStringList &lines)
{
    QList<QByteArray> encoded;
    for (const QString &line : lines)
        encoded.append(TextCodec::encode(line));
    writeFile(path, joinLines(encoded));
}
