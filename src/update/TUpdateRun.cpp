#include "TUpdateRun.h"

#include "KelvoError.h"
#include "Platform.h"
#include "TArchiveSignature.h"
#include "TArchiveVerifier.h"
#include "THttpDownload.h"
#include "TLineFile.h"
#include "TUpdateArchive.h"
#include "TUpdateLists.h"
#include "TUpdateNames.h"
#include "UpdaterIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace {

const QString ConnectError = QStringLiteral("连接服务器出错，请重试！");
const QString UnpackError = QStringLiteral("文件解压错误，更新失败！");

QString managedTreeMessage()
{
    return QStringLiteral("本程序的安装文件夹由系统的软件包管理器管理，您不能改动它，所以无法在这里在线更新。\r\n"
                          "请用软件包管理器更新本程序，例如在终端中运行：\r\n"
                          "sudo apt-get update && sudo apt-get install --only-upgrade kelvo");
}

// How long the main program has to close after the request, and after the
// posted close.
constexpr int SendWaitMs = 300;
constexpr int PostWaitMs = 400;
constexpr int MainProgramPollMs = 20;

bool mainProgramThere()
{
    return Platform::instance().findWindow(QString(), UpdaterIdentity::MainWindowTitle());
}

} // namespace

TUpdateRun::TUpdateRun(const TUpdateFolders &folders, const TRemoteInfo &remote, const QString &localListPath,
                       bool checking, bool confirmed, THttpDownload *http, QObject *parent)
    : QObject(parent)
    , m_folders(folders)
    , m_remote(remote)
    , m_localListPath(localListPath)
    , m_checking(checking)
    , m_confirmed(confirmed)
    , m_http(http)
{
    connect(m_http, &THttpDownload::WorkBegin, this, &TUpdateRun::WorkBegin);
    connect(m_http, &THttpDownload::Work, this, &TUpdateRun::Work);
    connect(m_http, &THttpDownload::Status, this, &TUpdateRun::Status);
    connect(m_http, &THttpDownload::Finished, this, &TUpdateRun::transferEnded);
}

TUpdateRun::~TUpdateRun()
{
    m_http->disconnect(this);
    m_http->Abort();
    if (m_clearing.valid())
        m_clearing.wait();
}

template <typename Step>
void TUpdateRun::guarded(Step step)
{
    try {
        step();
    } catch (const KelvoError &e) {
        finish(Ending::StayOpen, TUpdateError::Report(e.message()));
    } catch (const std::exception &e) {
        finish(Ending::StayOpen, TUpdateError::Report(QString::fromLocal8Bit(e.what())));
    }
}

void TUpdateRun::later(void (TUpdateRun::*step)())
{
    QTimer::singleShot(0, this, [this, step] { guarded([this, step] { (this->*step)(); }); });
}

void TUpdateRun::Start()
{
    m_running = true;
    later(&TUpdateRun::fetchList);
}

void TUpdateRun::finish(Ending ending, std::optional<TUpdateError> error)
{
    if (!m_running)
        return;
    m_running = false;
    m_phase = Phase::Idle;
    if (m_installing) {
        m_installing = false;
        emit InstallingChanged(false);
    }
    emit Finished(Result{ending, std::move(error)});
}

void TUpdateRun::Cancel()
{
    if (m_installing || !m_http->IsRunning())
        return;
    m_cancelled = true;
    m_http->Abort();
}

void TUpdateRun::transferEnded(bool ok)
{
    guarded([this, ok] {
        switch (m_phase) {
        case Phase::List:
            listFetched(ok);
            break;
        case Phase::Signature:
            signatureFetched(ok);
            break;
        case Phase::Archive:
            archiveFetched(ok);
            break;
        case Phase::Idle:
            break;
        }
    });
}

void TUpdateRun::fetchList()
{
    // An installation the system's package manager keeps (read-only for
    // the user) is updated by it, never from here.
    if (!m_folders.CanWriteTree()) {
        if (m_checking)
            finish(Ending::EndProgram);
        else
            finish(Ending::StayOpen, TUpdateError::Message(managedTreeMessage()));
        return;
    }
    m_phase = Phase::List;
    m_http->Start(m_remote.ListUrl(), m_localListPath, {}, TUpdateLists::MaxListBytes);
}

void TUpdateRun::listFetched(bool ok)
{
    if (!ok) {
        // Nothing of a list cut short is ever read.
        if (m_http->TooLarge())
            QFile::remove(m_localListPath);
        if (m_checking || m_cancelled)
            finish(Ending::EndProgram);
        else if (m_http->TooLarge())
            finish(Ending::StayOpen, TUpdateError::Message(ConnectError + QStringLiteral("\r\n") + m_http->ErrorString()));
        else
            finish(Ending::StayOpen, TUpdateError::Message(ConnectError));
        return;
    }
    m_newFiles = GetNewFiles();
    if (m_checking && !m_confirmed) {
        finish(m_newFiles.isEmpty() ? Ending::EndProgram : Ending::AskToUpdate);
        return;
    }
    DownloadFiles();
}

QStringList TUpdateRun::GetNewFiles()
{
    const QStringList remote = TLineFile::Load(m_localListPath, TUpdateLists::MaxListBytes);
    const QString installedPath = m_folders.InstalledList();
    QStringList installed;
    if (QFileInfo::exists(installedPath))
        installed = TLineFile::Load(installedPath);
    else
        TLineFile::Save(installedPath, {});
    return TUpdateLists::NewArchives(remote, installed);
}

void TUpdateRun::DownloadFiles()
{
    ClearUpdateData();
    m_next = 0;
    fetchNext();
}

void TUpdateRun::fetchNext()
{
    if (m_next >= m_newFiles.size()) {
        if (m_cancelled)
            finish(Ending::RestartMain);
        else
            InstallUpdates();
        return;
    }
    const QString &name = m_newFiles.at(m_next);
    if (!TUpdateNames::IsPlainFileName(name)) {
        finish(Ending::RestartMain,
               TUpdateError::Message(QStringLiteral("服务器列表中的文件名“%1”不是安全的文件名，已拒绝更新！")
                                         .arg(TUpdateNames::ForMessage(name))));
        return;
    }
    // The signature first, so that the archive is checked as it arrives.
    m_phase = Phase::Signature;
    m_http->Start(m_remote.SignatureUrl(name), m_folders.SignaturePath + name + TRemoteInfo::SignatureSuffix());
}

void TUpdateRun::signatureFetched(bool ok)
{
    const QString &name = m_newFiles.at(m_next);
    const QString signaturePath = m_folders.SignaturePath + name + TRemoteInfo::SignatureSuffix();
    m_verifier.reset();
    if (ok) {
        const QByteArray key =
            TArchiveSignature::ReadKeyFile(m_folders.PublicKeyFile(), TArchiveSignature::PublicKeyBytes);
        QFile signature(signaturePath);
        if (!key.isEmpty() && signature.open(QIODevice::ReadOnly))
            m_verifier = std::make_unique<TArchiveVerifier>(name, signature.read(TArchiveSignature::SignatureBytes + 1), key);
    } else {
        // An archive without one is fetched all the same: it fails its
        // check and is never unpacked.
        QFile::remove(signaturePath);
        if (m_cancelled) {
            finish(Ending::RestartMain);
            return;
        }
    }
    THttpDownload::Sink check;
    if (m_verifier) {
        TArchiveVerifier *verifier = m_verifier.get();
        check = [verifier](const QByteArray &piece) { verifier->Update(piece); };
    }
    m_phase = Phase::Archive;
    m_http->Start(m_remote.ArchiveUrl(name), m_folders.DownloadPath + name, check);
}

void TUpdateRun::archiveFetched(bool ok)
{
    const QString name = m_newFiles.at(m_next);
    const std::unique_ptr<TArchiveVerifier> verifier = std::move(m_verifier);
    if (!ok) {
        finish(Ending::RestartMain,
               m_cancelled ? std::nullopt : std::optional<TUpdateError>(TUpdateError::Message(ConnectError)));
        return;
    }
    if (verifier) {
        const QFileInfo file(m_folders.DownloadPath + name);
        m_checked.insert(name, Checked{verifier->Finish(), file.size(), file.lastModified()});
    }
    ++m_next;
    fetchNext();
}

void TUpdateRun::ClearUpdateData()
{
    if (m_clearing.valid())
        m_clearing.wait();
    m_clearing = TUpdateFiles::ClearFolderInBackground(m_folders.DownloadPath);
    TUpdateFiles::ClearFolder(m_folders.SignaturePath);
    m_checked.clear();
}

void TUpdateRun::ClearTempData()
{
    TUpdateFiles::ClearFolder(m_folders.UnpackPath);
}

void TUpdateRun::InstallUpdates()
{
    m_installing = true;
    emit InstallingChanged(true);
    closeMainProgram();
}

void TUpdateRun::closeMainProgram()
{
    if (!mainProgramThere()) {
        installArchives();
        return;
    }
    // The main program may ask about a changed document before it closes:
    // the window must not cover its question meanwhile.
    emit ClosingMainProgram(true);
    Platform::instance().sendClose(QString(), UpdaterIdentity::MainWindowTitle());
    m_posted = false;
    m_waiting.start();
    watchMainProgram();
}

// The main program's window lasts until it has done its closing work and
// is about to end: once it is gone there is nothing left to wait for.
void TUpdateRun::watchMainProgram()
{
    if (!m_running)
        return;
    if (!mainProgramThere()) {
        later(&TUpdateRun::installArchives);
        return;
    }
    if (m_waiting.elapsed() < (m_posted ? PostWaitMs : SendWaitMs)) {
        QTimer::singleShot(MainProgramPollMs, this, &TUpdateRun::watchMainProgram);
        return;
    }
    if (!m_posted) {
        Platform::instance().postClose(QString(), UpdaterIdentity::MainWindowTitle());
        m_posted = true;
        m_waiting.restart();
        QTimer::singleShot(MainProgramPollMs, this, &TUpdateRun::watchMainProgram);
        return;
    }
    emit CloseQuestion();
}

void TUpdateRun::AnswerCloseQuestion(bool tryAgain)
{
    QTimer::singleShot(0, this, [this, tryAgain] {
        guarded([this, tryAgain] {
            if (tryAgain) {
                closeMainProgram();
                return;
            }
            emit ClosingMainProgram(false);
            finish(Ending::RestartMain);
        });
    });
}

void TUpdateRun::installArchives()
{
    emit ClosingMainProgram(false);
    if (m_clearing.valid())
        m_clearing.wait();
    m_archives = QDir(m_folders.DownloadPath).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(m_archives.begin(), m_archives.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    m_archive = 0;
    installNext();
}

void TUpdateRun::installNext()
{
    if (m_archive >= m_archives.size()) {
        emit Status(QStringLiteral("升级完毕！"));
        finish(Ending::RestartMain);
        return;
    }
    emit Status(QStringLiteral("正在更新文件..."));
    // The window shows the status before the archive's work begins.
    later(&TUpdateRun::installOne);
}

void TUpdateRun::installOne()
{
    ClearTempData();
    const QString name = m_archives.at(m_archive);
    const QString archive = m_folders.DownloadPath + name;
    const QString shownName = TUpdateNames::ForMessage(name);
    const QString unverified = verifyFailure(archive);
    if (!unverified.isEmpty()) {
        finish(Ending::RestartMain, TUpdateError::Message(UnpackError + QStringLiteral("\r\n") + unverified));
        return;
    }
    try {
        TUpdateArchive::Unpack(archive, m_folders.UnpackPath, TUpdateArchive::LimitsFor(m_folders.UnpackPath));
    } catch (const KelvoError &e) {
        finish(Ending::RestartMain,
               TUpdateError::Message(UnpackError + QStringLiteral("\r\n") + TUpdateNames::ForMessage(e.message())));
        return;
    }
    const TUpdateFiles::Outcome outcome = CopyUpdateFiles();
    if (outcome.tooLong) {
        finish(Ending::RestartMain,
               TUpdateError::Message(UnpackError
                                     + QStringLiteral("\r\n更新文件 %1 的 UpdateList.ini 多于 %2 行，已拒绝安装。")
                                           .arg(shownName)
                                           .arg(TUpdateFiles::MaxLines)));
        return;
    }
    if (!outcome.refused.isEmpty()) {
        finish(Ending::RestartMain,
               TUpdateError::Message(QStringLiteral("更新文件 %1 要把文件装到安装文件夹以外，已拒绝安装：\r\n%2")
                                         .arg(shownName, TUpdateNames::ListForMessage(outcome.refused))));
        return;
    }
    if (!outcome.failed.isEmpty()) {
        finish(Ending::RestartMain,
               TUpdateError::Message(QStringLiteral("更新文件 %1 未能装完，以下文件无法更新：\r\n%2")
                                         .arg(shownName, TUpdateNames::ListForMessage(outcome.failed))));
        return;
    }
    TLineFile::Append(m_folders.InstalledList(), name);
    ++m_archive;
    installNext();
}

bool TUpdateRun::VerifyArchive(const QString &archivePath) const
{
    return verifyFailure(archivePath).isEmpty();
}

QString TUpdateRun::verifyFailure(const QString &archivePath) const
{
    const QFileInfo file(archivePath);
    const QString name = TUpdateNames::ForMessage(file.fileName());
    const QString mismatch =
        QStringLiteral("更新文件 %1 的数字签名验证不通过：它不是发布者以这个名字发布的原样文件。").arg(name);
    const auto checked = m_checked.constFind(file.fileName());
    if (checked != m_checked.constEnd() && checked->size == file.size() && checked->modified == file.lastModified())
        return checked->valid ? QString() : mismatch;
    const QByteArray key =
        TArchiveSignature::ReadKeyFile(m_folders.PublicKeyFile(), TArchiveSignature::PublicKeyBytes);
    if (key.isEmpty())
        return QStringLiteral("本机缺少发布者的公钥 %1，无法验证更新文件 %2 的数字签名。")
            .arg(TUpdateNames::ForMessage(m_folders.PublicKeyFile()), name);
    QFile signatureFile(m_folders.SignaturePath + file.fileName() + TRemoteInfo::SignatureSuffix());
    if (!signatureFile.open(QIODevice::ReadOnly))
        return QStringLiteral("服务器上没有更新文件 %1 的数字签名，无法验证。").arg(name);
    const QByteArray signature = signatureFile.read(TArchiveSignature::SignatureBytes + 1);
    return TArchiveSignature::VerifyFile(archivePath, signature, key) ? QString() : mismatch;
}

TUpdateFiles::Outcome TUpdateRun::CopyUpdateFiles()
{
    return TUpdateFiles::CopyUpdateFiles(m_folders.UnpackPath, m_folders.RootPath);
}
