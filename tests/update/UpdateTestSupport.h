#pragma once
#include "DialogScript.h"
#include "InstallationTree.h"
#include "Dialogs.h"
#include "TestFiles.h"
#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A throw-away installation kelvo/{bin,config,update} with a publisher's key
// pair, update.ini pointing at a loopback server that serves the folder
// server/ beside it, and on demand a stand-in main program that notes every
// start in bin/started.txt.
class UpdateSandbox {
public:
    UpdateSandbox();

    bool isValid() const { return m_tree.isValid() && m_server && m_server->port() != 0; }
    const InstallationTree &tree() const { return m_tree; }
    QString root() const { return m_tree.root(); }
    QString updater() const { return m_tree.update(); }
    QString updaterProgram() const { return updater() + QStringLiteral("update"); }
    QString serverFolder() const { return m_tree.folder() + QStringLiteral("/server/"); }
    LoopbackHttpServer &server() { return *m_server; }
    QByteArray secretKey() const { return m_secretKey; }
    QByteArray publicKey() const { return m_publicKey; }

    // update.ini with this many copies of the loopback server (0: none).
    void writeSettings(int servers = 1, const QString &listName = QStringLiteral("RemoteList.ini"));
    void writeRemoteList(const QStringList &names, const QString &listName = QStringLiteral("RemoteList.ini"));
    void writeInstalledList(const QStringList &names);
    QStringList installedList() const;

    // An archive in the server folder holding files (entry name -> bytes)
    // and an UpdateList.ini of these lines; signed unless told otherwise.
    void publishArchive(const QString &name, const QMap<QString, QByteArray> &files,
                        const QStringList &updateList, bool sign = true);
    void signArchive(const QString &name);
    // The update of one file on the server's list: a.zip, which brings
    // bin/Kelvo.txt holding "new".
    void publishOneFileUpdate();
    QString archivePath(const QString &name) const { return serverFolder() + name; }

    // The stand-in main program in bin/ (a shell script).
    void installFakeMainProgram();
    int mainProgramStarts() const;

    QByteArray read(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;

private:
    InstallationTree m_tree {InstallationTree::Empty};
    std::unique_ptr<LoopbackHttpServer> m_server;
    QByteArray m_secretKey;
    QByteArray m_publicKey;
};

