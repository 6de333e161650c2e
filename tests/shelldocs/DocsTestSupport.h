#pragma once
#include "Dialogs.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// What the dialog seam was asked, answered from a script of replies.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();

    // Queues the answer of the next dialog; without one a message gets OK, a
    // question OK or 是 and a file dialog "cancelled".
    void answer(Dialogs::Answer answer);
    void choosePath(const QString &path);

    const QList<Dialogs::Request> &requests() const { return m_requests; }
    QStringList texts() const;
    int count(const QString &text) const;
    void clear() { m_requests.clear(); }

private:
    QList<Dialogs::Request> m_requests;
    QList<Dialogs::Reply> m_replies;
};

// A throw-away installation tree kelvo/{bin,config,help,data,update} with the
// fixture kinds, under its own temporary folder.
class TestInstallation {
public:
    TestInstallation();

    bool isValid() const { return m_dir.isValid(); }
    QString root() const;          // …/kelvo/
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString data() const { return root() + QStringLiteral("data/"); }
    QString executable() const { return bin() + QStringLiteral("Kelvo"); }
    // Writes a small data file of the fixture's ".dda" kind.
    QString writeDataFile(const QString &name, const QString &advName,
                          const QString &picture = QString()) const;
    // A fake print program that records its working folder and arguments in
    // bin/launch.txt.
    void installFakePrinter() const;

private:
    QTemporaryDir m_dir;
};

// Sets a private HOME and runtime folder for the whole test run.
void prepareTestEnvironment();
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray gbk(const QString &text);
