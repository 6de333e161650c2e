/*
 * Sets up and drives the surroundings for the updater's tests. UpdateSandbox lays out an
 * installation, starts a loopback server on a folder beside it and makes a key pair; its methods
 * then write lists and signed archives into these folders for the updater to find. createForm and
 * clickUpgrade start a run and turn the event loop until the form is idle. ReadOnlyFolders takes
 * write access away for as long as it lives.
 */
#include "UpdateTestSupport.h"

#include "TArchiveSignature.h"
#include "TForm1.h"
#include "TLineFile.h"
#include "TUpdateArchive.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include <pwd.h>
#include <unistd.h>
#include <zip.h>

bool clickUpgrade(TForm1 &form, int timeoutMs)
{
    // The form must be busy by the time click() returns, otherwise the wait ends at once. A
    // disabled button ignores the click and gives true as well, so callers check the outcome
    // themselves.
    form.BBDownload->click();
    return QTest::qWaitFor([&form] { return !form.IsBusy(); }, timeoutMs);
}

bool createForm(TForm1 &form, int timeoutMs)
{
    form.FormCreate();
    // Events are processed while waiting, which lets the server and the form work in the same
    // process. The result is false if the form is still busy at the timeout.
    return QTest::qWaitFor([&form] { return !form.IsBusy(); }, timeoutMs);
}

UpdateSandbox::UpdateSandbox()
{
    // Without a tree there is no server either, and isValid() then reports false; tests check it
    // before using anything else.
    if (!m_tree.isValid())
        return;
    QDir().mkpath(m_tree.update());
    QDir().mkpath(serverFolder());
    m_server = std::make_unique<LoopbackHttpServer>(serverFolder());
    m_server->start();
    const TArchiveSignature::KeyPair pair = TArchiveSignature::MakeKeyPair();
    m_secretKey = pair.secretKey;
    m_publicKey = pair.publicKey;
    TArchiveSignature::WriteKeyFile(updater() + QStringLiteral("update.pub"), m_publicKey,
                                    QStringLiteral("test key"), false);
    // Comes last because the settings contain the server's address, whose port is known only after
    // start().
    writeSettings();
}

void UpdateSandbox::writeSettings(int servers, const QString &listName)
{
    // The keys are numbered from 1: with two servers the section gets count=2 and then server1,
    // path1, filename1 and server2, path2, filename2, all with the same address.
    QByteArray ini = "[localfile]\r\nfilename=RemoteList.ini\r\n[server]\r\ncount=" + QByteArray::number(servers) + "\r\n";
    for (int n = 1; n <= servers; ++n) {
        const QByteArray number = QByteArray::number(n);
        ini += "server" + number + "=" + m_server->baseUrl().toLatin1() + "\r\npath" + number + "=/\r\nfilename"
            + number + "=" + listName.toLatin1() + "\r\n";
    }
    writeFile(updater() + QStringLiteral("update.ini"), ini);
}

void UpdateSandbox::writeRemoteList(const QStringList &names, const QString &listName)
{
    TLineFile::Save(serverFolder() + listName, names);
}

void UpdateSandbox::writeInstalledList(const QStringList &names)
{
    TLineFile::Save(updater() + QStringLiteral("UpdList.ini"), names);
}

QStringList UpdateSandbox::installedList() const
{
    return TLineFile::Load(updater() + QStringLiteral("UpdList.ini"));
}

void UpdateSandbox::publishArchive(const QString &name, const QMap<QString, QByteArray> &files,
                                   const QStringList &updateList, bool sign)
{
    QTemporaryDir work;
    QList<TUpdateArchive::Entry> entries;
    int n = 0;
    const QString listPath = work.filePath(QStringLiteral("list"));
    TLineFile::Save(listPath, updateList);
    entries << TUpdateArchive::Entry{QStringLiteral("UpdateList.ini"), listPath};
    for (auto it = files.begin(); it != files.end(); ++it) {
        // The sources are called 0, 1 and so on, since entry names may contain backslashes or
        // folders that do not suit a file here. The name "list" cannot clash with a number.
        const QString source = work.filePath(QString::number(n++));
        writeFile(source, it.value());
        entries << TUpdateArchive::Entry{it.key(), source};
    }
    TUpdateArchive::Create(archivePath(name), entries);
    // A signature from an earlier archive of this name must not remain, or an unsigned one would
    // appear to have a wrong signature instead of none.
    QFile::remove(archivePath(name) + QStringLiteral(".sig"));
    if (sign)
        signArchive(name);
}

void UpdateSandbox::signArchive(const QString &name)
{
    writeFile(archivePath(name) + QStringLiteral(".sig"),
               TArchiveSignature::SignFile(archivePath(name), m_secretKey));
}

void UpdateSandbox::installFakeMainProgram()
{
    const QString program = root() + QStringLiteral("bin/Kelvo");
    // Appends one line with the working directory per start; the file name is relative, so it
    // lands wherever the program was started.
    writeFile(program, "#!/bin/sh\necho \"$PWD\" >> started.txt\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

int UpdateSandbox::mainProgramStarts() const
{
    const QByteArray text = readFile(root() + QStringLiteral("bin/started.txt"));
    // One newline per start, so two starts give 2.
    return text.count('\n');
}

QByteArray UpdateSandbox::read(const QString &relative) const
{
    return readFile(root() + relative);
}

void UpdateSandbox::write(const QString &relative, const QByteArray &bytes) const
{
    writeFile(root() + relative, bytes);
}

void UpdateSandbox::publishOneFileUpdate()
{
    writeRemoteList({QStringLiteral("a.zip")});
    publishArchive(QStringLiteral("a.zip"), {{QStringLiteral("Kelvo.txt"), "new"}},
                   {QStringLiteral("Kelvo.txt=bin\\Kelvo.txt")});
}

void UpdateSandbox::publishRawArchive(const QString &name, const QList<RawEntry> &entries)
{
    const QString path = archivePath(name);
    // ZIP_EXCL makes zip_open fail if the file already exists.
    QFile::remove(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    // A failed check in this helper only leaves the helper; the calling test is marked as failed
    // but goes on.
    QVERIFY(archive);
    for (const RawEntry &entry : entries) {
        // libzip reads the buffer when the archive is closed.
        zip_source_t *source = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        QVERIFY(source);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        // Zip keeps the Unix mode in the upper 16 bits: octal 0100644 is 0x81A4 and becomes
        // 0x81A40000.
        QCOMPARE(zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.mode) << 16), 0);
    }
    // The archive is written to disk here, so it can be signed only afterwards.
    QCOMPARE(zip_close(archive), 0);
    signArchive(name);
}

ReadOnlyFolders::ReadOnlyFolders(const QStringList &folders)
    : m_folders(folders)
{
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        // The saved user id stays 0, which is what allows the destructor to become root again. If
        // the switch fails, m_asNobody stays false and isValid() can tell the test.
        if (nobody && ::setresuid(nobody->pw_uid, nobody->pw_uid, 0) == 0)
            m_asNobody = true;
        return;
    }
    for (const QString &folder : m_folders)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
}

ReadOnlyFolders::~ReadOnlyFolders()
{
    if (m_asNobody) {
        // Going on as "nobody" would upset all later tests in this process, so it is aborted.
        if (::setresuid(0, 0, 0) != 0)
            qFatal("cannot become root again");
        return;
    }
    for (const QString &folder : m_folders)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                          | QFile::WriteUser | QFile::ExeUser);
}

bool ReadOnlyFolders::isValid() const
{
    for (const QString &folder : m_folders) {
        // One folder that is still writable is enough to make the guard invalid; an empty list
        // counts as valid.
        if (QFileInfo(folder).isWritable())
            return false;
    }
    return true;
}
