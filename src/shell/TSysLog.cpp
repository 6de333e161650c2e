#include "TSysLog.h"

#include "DateText.h"
#include "Dialogs.h"
#include "KelvoError.h"
#include "TFrmViewLog.h"
#include "TextCodec.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString padToBytes(const QString &text, int width)
{
    const int bytes = TextCodec::byteLength(text);
    return bytes >= width ? text : text + QString(width - bytes, QLatin1Char(' '));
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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KelvoError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A log the user may write in a folder he may not (an installation owned
    // by the administrator) is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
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
        + padToBytes(entry.operation, 12) + padToBytes(entry.object, 50);
}

void TSysLog::Flush()
{
    // Lines already in the file are kept byte for byte, whatever they hold.
    QList<QByteArray> lines;
    if (QFile::exists(m_logPath))
        lines = splitLines(readFile(m_logPath));
    for (const QString &line : m_pending)
        lines.append(TextCodec::encode(line));
    writeFile(m_logPath, joinLines(lines));
    m_pending.clear();
}

void TSysLog::ShowViewer()
{
    Flush();
    TFrmViewLog *viewer = Viewer();
    viewer->LoadFromFile(m_logPath);
    Dialogs::exec(viewer);
}

QStringList TSysLog::ReadLines(const QString &path)
{
    QStringList lines;
    if (!QFile::exists(path))
        return lines;
    for (const QByteArray &line : splitLines(readFile(path)))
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
