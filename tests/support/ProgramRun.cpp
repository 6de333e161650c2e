/*
 * Starts a program as a child process and collects what it left behind. The constructor fixes a
 * base environment that setters may then change; run adds two file names of its own, one for the
 * answers it writes and one for the dialog record it reads back. Results stay in the members until
 * the next run replaces them.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QUuid>

ProgramRun::ProgramRun(const QString &program, const QString &home)
    : m_program(program)
    , m_home(home)
    , m_environment(environment(home))
{
}

// Starts from the environment of the test process, then overrides what would tie the program to
// the user's session. LC_ALL outranks LANG, so it has to be set as well.
QProcessEnvironment ProgramRun::environment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("KELVO_REGISTRY_FILE"), home + QStringLiteral("/registry.conf"));
    // Values inherited from the test process would otherwise reach the program. setEnvironment can
    // still add them afterwards.
    for (const char *name : {"KELVO_EXIT_WHEN_SHOWN", "KELVO_PRINT_PDF", "KELVO_DIALOG_RECORD", "KELVO_DIALOG_ANSWERS",
                             "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

bool ProgramRun::run(int timeoutMs)
{
    QDir().mkpath(m_home);
    // A fresh tag for each run keeps the files of runs that share a home apart.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    const QString record = m_home + QStringLiteral("/dialogs-") + tag + QStringLiteral(".jsonl");
    const QString answers = m_home + QStringLiteral("/answers-") + tag + QStringLiteral(".txt");
    QFile answerFile(answers);
    // Without any answers the file holds a single line break.
    if (answerFile.open(QIODevice::WriteOnly))
        answerFile.write(m_answers.join(QLatin1Char('\n')).toUtf8() + '\n');
    answerFile.close();

    // A copy, so this run's file names do not stay in m_environment.
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("KELVO_DIALOG_RECORD"), record);
    environment.insert(QStringLiteral("KELVO_DIALOG_ANSWERS"), answers);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_workingFolder.isEmpty() ? m_home : m_workingFolder);
    process.start(m_program, m_arguments);
    // Each of the two waits has the whole timeout to itself. A program that cannot be started
    // gives false as well.
    bool ended = process.waitForStarted(timeoutMs) && process.waitForFinished(timeoutMs);
    if (!ended) {
        process.kill();
        // Waits for the killed process to be gone before its results are read.
        process.waitForFinished();
    }
    m_exitCode = process.exitCode();
    // A program killed for its timeout counts as crashed too; the return value tells whether it
    // ended by itself.
    m_crashed = process.exitStatus() == QProcess::CrashExit;
    m_stdout = process.readAllStandardOutput();
    m_stderr = process.readAllStandardError();

    // Cleared even if no record was written, so dialogs of an earlier run never show up here.
    m_dialogs.clear();
    QFile lines(record);
    if (lines.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : lines.readAll().split('\n')) {
            // The split leaves an empty piece after the last line break. A line that is not a JSON
            // object still adds an empty object.
            if (!line.trimmed().isEmpty())
                m_dialogs.append(QJsonDocument::fromJson(line).object());
        }
    }
    QFile::remove(record);
    QFile::remove(answers);
    return ended;
}

// A dialog without a text gives an empty string, so positions match those in dialogs().
QStringList ProgramRun::dialogTexts() const
{
    QStringList texts;
    for (const QJsonObject &dialog : m_dialogs)
        texts << dialog.value(QStringLiteral("text")).toString();
    return texts;
}
