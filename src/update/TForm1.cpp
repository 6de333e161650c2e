#include "TForm1.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "IniFile.h"
#include "KelvoError.h"
#include "Platform.h"
#include "ShellRun.h"
#include "TArchiveSignature.h"
#include "TArchiveVerifier.h"
#include "THttpDownload.h"
#include "TLineFile.h"
#include "TUpdateArchive.h"
#include "TUpdateLists.h"
#include "TUpdateNames.h"
#include "TUpdaterPicture.h"
#include "TfrmMsg.h"
#include "UpdaterIdentity.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

const QString ConnectError = QStringLiteral("连接服务器出错，请重试！");
const QString UnpackError = QStringLiteral("文件解压错误，更新失败！");
const QString CloseMainQuestion =
    QStringLiteral("请先关闭Velmarin再点击【确定】继续升级；\r\n或者点击【取消】停止升级！");

QString ManagedTreeMessage()
{
    return QStringLiteral("本程序的安装文件夹由系统的软件包管理器管理，您不能改动它，所以无法在这里在线更新。\r\n"
                          "请用软件包管理器更新本程序，例如在终端中运行：\r\n"
                          "sudo apt-get update && sudo apt-get install --only-upgrade kelvo");
}

constexpr int SendWaitMs = 300;
constexpr int PostWaitMs = 200;
constexpr int MainProgramPollMs = 20;
constexpr QSize WindowSize(470, 250);
constexpr QSize PictureSize(150, 210);

} // namespace

TForm1::TForm1(const QString &executablePath, bool checkingMode, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
    , m_folders(TUpdateFolders::FromExecutable(executablePath))
    , m_checking(checkingMode)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(UpdaterIdentity::WindowTitle());
    m_http = new THttpDownload(this);
    connect(m_http, &THttpDownload::WorkBegin, this, &TForm1::IdHTTPWorkBegin);
    connect(m_http, &THttpDownload::Work, this, &TForm1::IdHTTPWork);
    connect(m_http, &THttpDownload::Status, this, &TForm1::IdHTTPStatus);
    BuildWindow();
}

TForm1::~TForm1() = default;

void TForm1::BuildWindow()
{
    setFixedSize(WindowSize);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(10, 10, PictureSize.width() + 4, PictureSize.height() + 4);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(2, 2, PictureSize.width(), PictureSize.height());

    const int left = Panel1->geometry().right() + 14;
    const int width = WindowSize.width() - left - 12;
    Label1 = new QLabel(QStringLiteral("请选择服务器："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(left, 16, width, 20);
    CobServer = new QComboBox(this);
    CobServer->setObjectName(QStringLiteral("CobServer"));
    CobServer->setGeometry(left, 40, width, 24);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(left, 86, width, 18);
    LblStatus = new QLabel(QStringLiteral("......"), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setAlignment(Qt::AlignCenter);
    LblStatus->setGeometry(left, 112, width, 20);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(left, 168, width, 4);
    BBDownload = new QPushButton(QStringLiteral("升级"), this);
    BBDownload->setObjectName(QStringLiteral("BBDownload"));
    BBDownload->setDefault(true);
    BBCancel = new QPushButton(QStringLiteral("取消"), this);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    BBCancel->setGeometry(WindowSize.width() - 12 - 80, 190, 80, 28);
    BBDownload->setGeometry(BBCancel->x() - 10 - 80, 190, 80, 28);

    connect(BBDownload, &QPushButton::clicked, this, &TForm1::RunDownload);
    connect(BBCancel, &QPushButton::clicked, this, &TForm1::BBCancelClick);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::FormCreate()
{
    m_confirmed = false;
    const IniFile settings(m_folders.SettingsFile);
    CobServer->clear();
    m_remote.clear();

    m_localListName = settings.readString(QStringLiteral("localfile"), QStringLiteral("filename"),
                                          QStringLiteral("RemoteList.ini"));
    m_folders.CreateWorkFolders();

    const int count = settings.readInteger(QStringLiteral("server"), QStringLiteral("count"), 0);
    for (int n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        m_remote.emplace_back(settings.readString(QStringLiteral("server"), QStringLiteral("server") + number),
                              settings.readString(QStringLiteral("server"), QStringLiteral("path") + number),
                              settings.readString(QStringLiteral("server"), QStringLiteral("filename") + number));
        CobServer->addItem(m_remote.back().Server);
    }
    if (CobServer->count() > 0)
        CobServer->setCurrentIndex(0);

    ShowPicture(settings.readString(QStringLiteral("sys"), QStringLiteral("image")));

    if (m_checking)
        RunDownload();
}

void TForm1::ShowPicture(const QString &setting)
{
    QString path = QDir::fromNativeSeparators(setting);
    if (!path.isEmpty() && !path.contains(QLatin1Char('/')))
        path = m_folders.UpdaterPath + path;
    QPixmap picture;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !picture.load(path))
        picture = TUpdaterPicture::Draw(PictureSize);
    Image1->setPixmap(picture);
}

void TForm1::RunDownload()
{
    if (m_busy || m_ended)
        return;
    const bool done = ErrorGuard::run([this] { BBDownloadClick(); });
    // Whatever stopped it, "取消" ends the program again.
    m_installing = false;
    SetBusy(false);
    if (!done && !isVisible())
        EndProgram();
}

void TForm1::SetBusy(bool busy)
{
    m_busy = busy;
    BBDownload->setEnabled(!busy);
    CobServer->setEnabled(!busy);
    BBCancel->setEnabled(!m_installing);
}

void TForm1::BBDownloadClick()
{
    m_cancelled = false;
    SetBusy(true);
    // 1. The server.
    const int selected = CobServer->currentIndex();
    if (selected < 0 || selected >= int(m_remote.size())) {
        if (m_checking)
            EndProgram();
        else
            Dialogs::message(QStringLiteral("请选择服务器！"), MessageTitle());
        return;
    }
    const TRemoteInfo &remote = m_remote.at(size_t(selected));

    // An installation the system's package manager keeps (read-only for
    // the user) is updated by it, never from here.
    if (!m_folders.CanWriteTree()) {
        if (m_checking)
            EndProgram();
        else
            Dialogs::message(ManagedTreeMessage(), MessageTitle());
        return;
    }

    // 2. Its list of archives.
    if (!m_http->Get(remote.ListUrl(), LocalListPath(), {}, TUpdateLists::MaxListBytes)) {
        // Nothing of a list cut short is ever read.
        if (m_http->TooLarge())
            QFile::remove(LocalListPath());
        if (m_checking || m_cancelled)
            EndProgram();
        else if (m_http->TooLarge())
            Dialogs::message(ConnectError + QStringLiteral("\r\n") + m_http->ErrorString(), MessageTitle());
        else
            Dialogs::message(ConnectError, MessageTitle());
        return;
    }

    // 3, 4. What is new; in checking mode, ask first.
    m_newFiles = GetNewFiles();
    if (m_checking && !m_confirmed) {
        if (m_newFiles.isEmpty()) {
            EndProgram();
            return;
        }
        TfrmMsg prompt(m_folders.UpdaterPath);
        if (Dialogs::exec(&prompt) != QDialog::Accepted) {
            EndProgram();
            return;
        }
        ProgressBar1->setValue(0);
        LblStatus->clear();
        show();
        raise();
        activateWindow();
        m_confirmed = true;
        return;
    }

    // 5. Fetch, install, and hand back to the main program.
    if (DownloadFiles() && !m_cancelled)
        InstallUpdates();
    StartMainProgram();
    EndProgram();
}

void TForm1::BBCancelClick()
{
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_ending && m_busy) {
        // A transfer is stopped and "升级" ends by itself; files being
        // replaced are never left half done.
        if (!m_installing && m_http->IsRunning()) {
            m_cancelled = true;
            m_http->Abort();
        }
        event->ignore();
        return;
    }
    event->accept();
    if (!m_ended) {
        m_ended = true;
        emit Ended();
    }
}

void TForm1::EndProgram()
{
    m_ending = true;
    close();
    if (!m_ended) {
        m_ended = true;
        emit Ended();
    }
}

void TForm1::IdHTTPWorkBegin(qint64 expected)
{
    m_expected = expected;
}

void TForm1::IdHTTPWork(qint64 received)
{
    if (m_expected != 0)
        ProgressBar1->setValue(int(qRound64(double(received) * 100.0 / double(m_expected))));
    // The transfer's own event loop repaints the window meanwhile.
    LblStatus->setText(QString::number(ProgressBar1->value()) + QLatin1Char('%'));
}

void TForm1::IdHTTPStatus(const QString &text)
{
    LblStatus->setText(text);
}

QStringList TForm1::GetNewFiles()
{
    const QStringList remote = TLineFile::Load(LocalListPath(), TUpdateLists::MaxListBytes);
    const QString installedPath = m_folders.InstalledList();
    QStringList installed;
    if (QFileInfo::exists(installedPath))
        installed = TLineFile::Load(installedPath);
    else
        TLineFile::Save(installedPath, {});
    return TUpdateLists::NewArchives(remote, installed);
}

bool TForm1::DownloadFiles()
{
    ClearUpdateData();
    const int selected = CobServer->currentIndex();
    if (selected < 0 || selected >= int(m_remote.size()))
        return false;
    const TRemoteInfo &remote = m_remote.at(size_t(selected));
    for (const QString &name : std::as_const(m_newFiles)) {
        if (!TUpdateNames::IsPlainFileName(name)) {
            Dialogs::message(QStringLiteral("服务器列表中的文件名“%1”不是安全的文件名，已拒绝更新！")
                                 .arg(TUpdateNames::ForMessage(name)),
                             MessageTitle());
            return false;
        }
        if (!FetchArchive(remote, name)) {
            if (!m_cancelled)
                Dialogs::message(ConnectError, MessageTitle());
            return false;
        }
    }
    return true;
}

bool TForm1::FetchArchive(const TRemoteInfo &remote, const QString &name)
{
    // The signature first, so that the archive is checked as it arrives.
    // An archive without one is fetched all the same: it fails its check
    // and is never unpacked.
    const QString signaturePath = m_folders.SignaturePath + name + TRemoteInfo::SignatureSuffix();
    std::unique_ptr<TArchiveVerifier> verifier;
    if (m_http->Get(remote.SignatureUrl(name), signaturePath)) {
        const QByteArray key =
            TArchiveSignature::ReadKeyFile(m_folders.PublicKeyFile(), TArchiveSignature::PublicKeyBytes);
        QFile signature(signaturePath);
        if (!key.isEmpty() && signature.open(QIODevice::ReadOnly))
            verifier = std::make_unique<TArchiveVerifier>(name, signature.read(TArchiveSignature::SignatureBytes + 1), key);
    } else {
        QFile::remove(signaturePath);
        if (m_cancelled)
            return false;
    }
    const QString path = m_folders.DownloadPath + name;
    THttpDownload::Sink check;
    if (verifier)
        check = [&verifier](const QByteArray &piece) { verifier->Update(piece); };
    if (!m_http->Get(remote.ArchiveUrl(name), path, check))
        return false;
    if (verifier) {
        const QFileInfo file(path);
        m_checked.insert(name, Checked{verifier->Finish(), file.size(), file.lastModified()});
    }
    return true;
}

void TForm1::ClearUpdateData()
{
    m_clearing = TUpdateFiles::ClearFolderInBackground(m_folders.DownloadPath);
    TUpdateFiles::ClearFolder(m_folders.SignaturePath);
    m_checked.clear();
}

void TForm1::ClearTempData()
{
    TUpdateFiles::ClearFolder(m_folders.UnpackPath);
}

void TForm1::Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The main program's window lasts until it has done its closing work and
// is about to end: once it is gone there is nothing left to wait for.
void TForm1::WaitForMainProgram(int ms)
{
    QElapsedTimer clock;
    clock.start();
    const QString title = UpdaterIdentity::MainWindowTitle();
    while (Platform::instance().findWindow(QString(), title)) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return;
        Wait(int(qMin<qint64>(left, MainProgramPollMs)));
    }
}

bool TForm1::CloseMainProgram()
{
    Platform &platform = Platform::instance();
    const QString title = UpdaterIdentity::MainWindowTitle();
    if (!platform.findWindow(QString(), title))
        return true;
    // The main program may ask about a changed document before it closes:
    // its question must not lie hidden under this window meanwhile.
    SetStaysOnTop(false);
    const auto onTopAgain = qScopeGuard([this] { SetStaysOnTop(true); });
    while (platform.findWindow(QString(), title)) {
        platform.sendClose(QString(), title);
        WaitForMainProgram(SendWaitMs);
        platform.postClose(QString(), title);
        QCoreApplication::processEvents();
        WaitForMainProgram(PostWaitMs);
        QCoreApplication::processEvents();
        WaitForMainProgram(PostWaitMs);
        if (platform.findWindow(QString(), title)
            && Dialogs::question(CloseMainQuestion, MessageTitle(), Dialogs::Buttons::OkCancel)
                   == Dialogs::Answer::Cancel)
            return false;
    }
    return true;
}

void TForm1::SetStaysOnTop(bool onTop)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool shown = isVisible();
    // Changing the flag hides a shown window.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (!shown)
        return;
    show();
    if (onTop)
        raise();
    else
        lower();
}

void TForm1::StartMainProgram()
{
    // Whether it starts is not looked at: a missing program stays unnoticed.
    ShellRun::startProgram(m_folders.MainProgram(), {}, m_folders.MainProgramFolder());
}

void TForm1::InstallUpdates()
{
    m_installing = true;
    SetBusy(true);
    if (!CloseMainProgram())
        return;
    if (m_clearing.valid())
        m_clearing.wait();
    QStringList archives = QDir(m_folders.DownloadPath).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    std::sort(archives.begin(), archives.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    for (const QString &name : std::as_const(archives)) {
        LblStatus->setText(QStringLiteral("正在更新文件..."));
        QCoreApplication::processEvents();
        ClearTempData();
        const QString archive = m_folders.DownloadPath + name;
        const QString shownName = TUpdateNames::ForMessage(name);
        const QString unverified = VerifyFailure(archive);
        if (!unverified.isEmpty()) {
            Dialogs::message(UnpackError + QStringLiteral("\r\n") + unverified, MessageTitle());
            return;
        }
        try {
            TUpdateArchive::Unpack(archive, m_folders.UnpackPath, TUpdateArchive::LimitsFor(m_folders.UnpackPath));
        } catch (const KelvoError &e) {
            Dialogs::message(UnpackError + QStringLiteral("\r\n") + TUpdateNames::ForMessage(e.message()), MessageTitle());
            return;
        }
        const TUpdateFiles::Outcome outcome = CopyUpdateFiles();
        if (outcome.tooLong) {
            Dialogs::message(UnpackError
                                 + QStringLiteral("\r\n更新文件 %1 的 UpdateList.ini 多于 %2 行，已拒绝安装。")
                                       .arg(shownName)
                                       .arg(TUpdateFiles::MaxLines),
                             MessageTitle());
            return;
        }
        if (!outcome.refused.isEmpty()) {
            Dialogs::message(QStringLiteral("更新文件 %1 要把文件装到安装文件夹以外，已拒绝安装：\r\n%2")
                                 .arg(shownName, TUpdateNames::ListForMessage(outcome.refused)),
                             MessageTitle());
            return;
        }
        if (!outcome.failed.isEmpty()) {
            Dialogs::message(QStringLiteral("更新文件 %1 未能装完，以下文件无法更新：\r\n%2")
                                 .arg(shownName, TUpdateNames::ListForMessage(outcome.failed)),
                             MessageTitle());
            return;
        }
        TLineFile::Append(m_folders.InstalledList(), name);
    }
    LblStatus->setText(QStringLiteral("升级完毕！"));
    QCoreApplication::processEvents();
}

bool TForm1::VerifyArchive(const QString &archivePath)
{
    return VerifyFailure(archivePath).isEmpty();
}

QString TForm1::VerifyFailure(const QString &archivePath) const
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

TUpdateFiles::Outcome TForm1::CopyUpdateFiles()
{
    return TUpdateFiles::CopyUpdateFiles(m_folders.UnpackPath, m_folders.RootPath);
}
