#pragma once
#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QDialog;

// Answers the dialog seam: messages get OK, folder dialogs the queued
// paths, and a modal window is handed to the test's driver, whose return
// value is the window's result.
class SeamScript {
public:
    SeamScript();
    ~SeamScript();

    std::function<int(QDialog *)> driveModal;
    void chooseFolder(const QString &path) { m_folders << path; }

    const QList<Dialogs::Request> &requests() const { return m_requests; }
    QStringList messages() const;
    void clear() { m_requests.clear(); }

private:
    QList<Dialogs::Request> m_requests;
    QStringList m_folders;
};

// Records the documents handed to the desktop instead of opening them.
class OpenedDocuments {
public:
    OpenedDocuments();
    ~OpenedDocuments();
    QStringList paths;
};

// A throw-away installation kelvo/{bin,config,help,data,update} with the
// shipped form kinds and the shipped config.ini.
class OptionsInstallation {
public:
    OptionsInstallation();
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path() + QStringLiteral("/kelvo/"); }
    QString bin() const { return root() + QStringLiteral("bin/"); }
    QString config() const { return root() + QStringLiteral("config/"); }
    QString help() const { return root() + QStringLiteral("help/"); }
    QString data() const { return root() + QStringLiteral("data/"); }
    QString executable() const { return bin() + QStringLiteral("Kelvo"); }
    QString configIni() const { return config() + QStringLiteral("config.ini"); }
    QString kelvoIni() const { return bin() + QStringLiteral("Kelvo.ini"); }

private:
    QTemporaryDir m_dir;
};

void prepareOptionsTestEnvironment();
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// Text as the settings files hold it (code page 936).
QByteArray cp936(const QString &text);
