#pragma once
#include <QString>

// The main program's side of printing: the path of a saved data file goes
// into KelvoPrt.ini ([prtfile] "path") and the print program is started from
// the bin folder without arguments; nothing waits for it.
class TPrintHandOff {
public:
    explicit TPrintHandOff(const QString &binPath);

    QString HandOffFile() const;
    QString PrintProgram() const;
    // The last path handed over (empty until the first request).
    const QString &RequestPath() const { return m_requestPath; }
    void SetRequestPath(const QString &path) { m_requestPath = path; }

    // Writes the path and starts the print program. A start that fails is
    // reported with "打印失败，请检查打印机是否准备就绪！" and gives false.
    // Throws KelvoError when the hand-off file cannot be written.
    bool HandOffToPrinter(const QString &path);

private:
    QString m_binPath;
    QString m_requestPath;
};
