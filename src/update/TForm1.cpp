/*
 * Shows the updater's window, lets the user choose a server, starts an update run against it and
 * reacts to the run's progress, questions and ending. FormCreate must be called after
 * construction: it fills the server list and, in checking mode, starts a run at once. RunDownload
 * is the guarded way into BBDownloadClick, which builds the TUpdateRun and connects its signals;
 * RunFinished then decides whether the window stays, asks or ends. m_busy, m_installing, m_ending
 * and m_ended govern the buttons and closing, and Ended is emitted once at most.
 */
#include "TForm1.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "IniFile.h"
#include "ShellRun.h"
#include "THttpDownload.h"
#include "TUpdaterPicture.h"
#include "TfrmMsg.h"
#include "UpdaterIdentity.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

const QString CloseMainQuestion =
    QStringLiteral("请先关闭Velmarin再点击【确定】继续升级；\r\n或者点击【取消】停止升级！");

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
    BuildWindow();
}

TForm1::~TForm1() = default;

void TForm1::BuildWindow()
{
    setFixedSize(WindowSize);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Four pixels more than the picture each way leave a rim of two on every side, hence the
    // picture's offset of 2, 2.
    Panel1->setGeometry(10, 10, PictureSize.width() + 4, PictureSize.height() + 4);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(2, 2, PictureSize.width(), PictureSize.height());

    // right() is the last pixel inside the panel: 10 + 154 - 1 = 163, so the column starts at 177
    // and is 470 - 177 - 12 = 281 wide.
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
    // Placed from BBCancel's position, so that button needs its geometry first: 378 there gives
    // 378 - 10 - 80 = 288 here.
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
    // The keys are numbered from 1: server1, path1 and filename1 make the first entry. Without a
    // count the list stays empty.
    for (int n = 1; n <= count; ++n) {
        const QString number = QString::number(n);
        m_remote.emplace_back(settings.readString(QStringLiteral("server"), QStringLiteral("server") + number),
                              settings.readString(QStringLiteral("server"), QStringLiteral("path") + number),
                              settings.readString(QStringLiteral("server"), QStringLiteral("filename") + number));
        // Each entry of m_remote gets one entry in the box, in the same order, because
        // BBDownloadClick uses the box's index to look up m_remote.
        CobServer->addItem(m_remote.back().Server);
    }
    if (CobServer->count() > 0)
        CobServer->setCurrentIndex(0);

    ShowPicture(settings.readString(QStringLiteral("sys"), QStringLiteral("image")));

    // Has to come last, since the run needs the filled server list and the selected index.
    if (m_checking)
        RunDownload();
}

void TForm1::ShowPicture(const QString &setting)
{
    // A bare file name such as a.bmp is looked for in the updater's folder; a setting with a
    // slash, such as pics/a.bmp, is used as it stands.
    QString path = QDir::fromNativeSeparators(setting);
    if (!path.isEmpty() && !path.contains(QLatin1Char('/')))
        path = m_folders.UpdaterPath + path;
    // An empty setting, a missing file and a file that does not load all end in the drawn picture.
    QPixmap picture;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !picture.load(path))
        picture = TUpdaterPicture::Draw(PictureSize);
    Image1->setPixmap(picture);
}

void TForm1::RunDownload()
{
    // A second start during a run would replace the TUpdateRun at work, and after the end there is
    // nothing left to start.
    if (m_busy || m_ended)
        return;
    if (!ErrorGuard::run([this] { BBDownloadClick(); })) {
        // When starting fails, the run is dropped and the buttons come back. With the window
        // hidden nobody could press them, so the program ends instead.
        m_run.reset();
        SetBusy(false);
        if (!isVisible())
            EndProgram();
    }
}

void TForm1::SetBusy(bool busy)
{
    m_busy = busy;
    BBDownload->setEnabled(!busy);
    CobServer->setEnabled(!busy);
    // Depends on installing, not on busy: during a transfer the button stays usable, as it is the
    // way to stop it.
    BBCancel->setEnabled(!m_installing);
}

void TForm1::SetInstalling(bool installing)
{
    m_installing = installing;
    BBCancel->setEnabled(!installing);
}

void TForm1::BBDownloadClick()
{
    // 1. The server.
    const int selected = CobServer->currentIndex();
    // The index is -1 when the box is empty. In checking mode that ends the program without a
    // message.
    if (selected < 0 || selected >= int(m_remote.size())) {
        if (m_checking)
            EndProgram();
        else
            Dialogs::message(QStringLiteral("请选择服务器！"), MessageTitle());
        return;
    }
    // 2.-5. The list, what is new, the downloads and the install.
    m_run = std::make_unique<TUpdateRun>(m_folders, m_remote.at(size_t(selected)), LocalListPath(), m_checking,
                                         m_confirmed, m_http);
    // All signals are connected before Start(), so that none of them is missed.
    connect(m_run.get(), &TUpdateRun::WorkBegin, this, &TForm1::IdHTTPWorkBegin);
    connect(m_run.get(), &TUpdateRun::Work, this, &TForm1::IdHTTPWork);
    connect(m_run.get(), &TUpdateRun::Status, this, &TForm1::IdHTTPStatus);
    connect(m_run.get(), &TUpdateRun::InstallingChanged, this, &TForm1::SetInstalling);
    connect(m_run.get(), &TUpdateRun::ClosingMainProgram, this, [this](bool closing) { SetStaysOnTop(!closing); });
    connect(m_run.get(), &TUpdateRun::CloseQuestion, this, &TForm1::AskCloseQuestion);
    connect(m_run.get(), &TUpdateRun::Finished, this, &TForm1::RunFinished);
    // Busy is set before Start(): if the run finished inside that call, the reverse order would
    // mark the window busy after RunFinished had cleared it.
    SetBusy(true);
    m_run->Start();
}

void TForm1::RunFinished(const TUpdateRun::Result &result)
{
    // Whatever stopped it, "取消" ends the program again.
    m_installing = false;
    // SetBusy reads m_installing, so the flag must be cleared before this call for BBCancel to be
    // enabled again.
    SetBusy(false);
    if (result.error) {
        if (result.error->kind == TUpdateError::Kind::Report)
            ErrorGuard::report(result.error->text);
        else
            Dialogs::message(result.error->text, MessageTitle());
    }
    switch (result.ending) {
    case TUpdateRun::Ending::StayOpen:
        // In the hidden checking mode nobody could close the window.
        if (!isVisible() && result.error && result.error->kind == TUpdateError::Kind::Report)
            EndProgram();
        break;
    case TUpdateRun::Ending::EndProgram:
        EndProgram();
        break;
    case TUpdateRun::Ending::AskToUpdate:
        AskToUpdate();
        break;
    case TUpdateRun::Ending::RestartMain:
        StartMainProgram();
        EndProgram();
        break;
    }
}

void TForm1::AskToUpdate()
{
    TfrmMsg prompt(m_folders.UpdaterPath);
    if (Dialogs::exec(&prompt) != QDialog::Accepted) {
        EndProgram();
        return;
    }
    // Clears what the checking run left in the bar and the label before the window is shown.
    ProgressBar1->setValue(0);
    LblStatus->clear();
    show();
    raise();
    activateWindow();
    // Handed to the next TUpdateRun. No run starts here: the user can still choose a server and
    // then has to press BBDownload.
    m_confirmed = true;
}

void TForm1::AskCloseQuestion()
{
    // Any answer other than Cancel counts as a wish to try again.
    const bool tryAgain =
        Dialogs::question(CloseMainQuestion, MessageTitle(), Dialogs::Buttons::OkCancel) != Dialogs::Answer::Cancel;
    if (m_run)
        m_run->AnswerCloseQuestion(tryAgain);
}

void TForm1::BBCancelClick()
{
    // Goes through closeEvent, so the button and the window's own close box follow the same rules.
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // During a run the close is refused and the run is asked to cancel; the window stays until the
    // run reports its end. EndProgram sets m_ending first and so gets through even while busy.
    if (!m_ending && m_busy) {
        // A transfer is stopped and the run ends by itself; files being
        // replaced are never left half done.
        if (m_run)
            m_run->Cancel();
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
    // closeEvent normally has set m_ended by now. This covers a close() that did not get that far,
    // and the flag keeps Ended from going out twice.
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
    // An expected size of 0 would divide by zero, so the bar then keeps its value. Otherwise 512
    // of 2048 bytes give 25.
    if (m_expected != 0)
        ProgressBar1->setValue(int(qRound64(double(received) * 100.0 / double(m_expected))));
    LblStatus->setText(QString::number(ProgressBar1->value()) + QLatin1Char('%'));
}

void TForm1::IdHTTPStatus(const QString &text)
{
    LblStatus->setText(text);
}

void TForm1::SetStaysOnTop(bool onTop)
{
    // Setting the flag again would hide and reshow the window for nothing.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Read before the flag changes, as a shown window counts as hidden afterwards. A window that
    // was hidden before, as in checking mode, is not brought up by this.
    const bool shown = isVisible();
    // Changing the flag hides a shown window.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (!shown)
        return;
    // Without the flag the window also goes behind the others, rather than just losing its place
    // above them.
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
