#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One start of a real program as a process, apart from the user's settings:
// offscreen, in Chinese, with the given home and its runtime folder, and with
// every dialog recorded (and answered) through the dialog seam's environment
// variables instead of shown.
class ProgramRun {
public:
    ProgramRun(const QString &program, const QString &home);
    // The environment of a program a test starts with home for its HOME:
    // offscreen, in Chinese, its runtime folder home/runtime, nothing of the
    // test's own dialog recording.
    static QProcessEnvironment environment(const QString &home);

    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    void setWorkingFolder(const QString &folder) { m_workingFolder = folder; }
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // The answers, one a line, in the dialog seam's notation ("ok", "no", "path:…").
    void setAnswers(const QStringList &answers) { m_answers = answers; }

    // Runs the program to its end; false when it did not end within timeoutMs
    // (it is killed then).
    bool run(int timeoutMs = 60000);
    int exitCode() const { return m_exitCode; }
    bool crashed() const { return m_crashed; }
    const QByteArray &standardOutput() const { return m_stdout; }
    const QByteArray &standardError() const { return m_stderr; }
    // What the program asked the dialog seam to show, in order.
    const QList<QJsonObject> &dialogs() const { return m_dialogs; }
    QStringList dialogTexts() const;

private:
    QString m_program;
    QString m_home;
    QStringList m_arguments;
    QString m_workingFolder;
    QStringList m_answers;
    QProcessEnvironment m_environment;
    int m_exitCode = -1;
    bool m_crashed = false;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QList<QJsonObject> m_dialogs;
};
