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

class TForm1;

// Presses "升级" and waits until the run it starts has ended.
bool clickUpgrade(TForm1 &form, int timeoutMs = 60000);
// FormCreate, and in checking mode the wait for the run it starts there.
bool createForm(TForm1 &form, int timeoutMs = 60000);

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

    // An archive in the server folder made entry by entry, each with its
    // Unix mode (type and permissions, 0100644 for a plain file); signed.
    struct RawEntry {
        QString name;
        QByteArray bytes;
        unsigned mode = 0100644;
    };
    void publishRawArchive(const QString &name, const QList<RawEntry> &entries);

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


// For as long as it lives, the folders cannot be written by this process:
// made read-only, or, for root (who writes anywhere), this process runs as
// the user "nobody" meanwhile. Whatever runs in that time must not need to
// write anything.
class ReadOnlyFolders {
public:
    explicit ReadOnlyFolders(const QStringList &folders);
    ~ReadOnlyFolders();
    ReadOnlyFolders(const ReadOnlyFolders &) = delete;
    ReadOnlyFolders &operator=(const ReadOnlyFolders &) = delete;
    // The folders are not writable now.
    bool isValid() const;

private:
    QStringList m_folders;
    bool m_asNobody = false;
};
