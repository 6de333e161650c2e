#pragma once
#include <QProcess>
#include <QStringList>

// The helper program running as a second process, read line by line.
class HelperProcess {
public:
    HelperProcess() = default;
    ~HelperProcess();

    bool start(const QStringList &arguments);
    // Waits for the next line of its output; "" when none came in time.
    QString nextLine(int timeoutMs = 15000);
    bool waitForExit(int timeoutMs = 15000);
    void kill();
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};
