#pragma once
#include "TLog.h"

#include <QStringList>
#include <memory>

class TFrmViewLog;

// The operations log. Entries wait in memory and reach the file only when it
// is flushed (viewing, clearing, closing the program). The file is code page
// 936 text with CR LF line ends.
class TSysLog {
public:
    explicit TSysLog(const QString &logPath);
    ~TSysLog();
    TSysLog(const TSysLog &) = delete;
    TSysLog &operator=(const TSysLog &) = delete;

    const QString &LogPath() const { return m_logPath; }
    const QStringList &PendingLines() const { return m_pending; }
    // The viewer is made at its first showing and reused from then on.
    TFrmViewLog *Viewer();

    void WriteLog(const QString &operation, const QString &object);
    void AppendEntry(const TLog &entry);
    // "%-12s%-13s%-12s%-50s" with widths in code page 936 bytes; a longer
    // value is never cut.
    static QString FormatEntry(const TLog &entry);
    // Appends the pending lines to the file; they stay pending when the write
    // fails (KelvoError with the system's text).
    void Flush();
    // Flushes, loads the file into the viewer and shows it modally.
    void ShowViewer();

    // The lines of a log file; none when it does not exist. Throws KelvoError
    // when it exists but cannot be read, SpecialFileError when it is no
    // regular file (the log is then neither read nor written).
    static QStringList ReadLines(const QString &path);
    // Writes lines as code page 936 text, each ended by CR LF.
    static void WriteLines(const QString &path, const QStringList &lines);

private:
    QString m_logPath;
    QStringList m_pending;
    std::unique_ptr<TFrmViewLog> m_viewer;
};
