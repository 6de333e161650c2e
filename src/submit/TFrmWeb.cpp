/*
 * Runs a two-step exchange with a Web server: a connection test whose exact answer "ok" unlocks
 * the upload, then a GET that carries the submission copy's text in its URL. The constructor
 * builds the tabs and reads the send book; FormShow fills in the file name, so the setters come
 * before ShowModal. Each click handler waits inside THttpGet::Get while events go on, and
 * SetUnderWay locks the controls between Started and Finished. An accepted upload opens the
 * picture page and renames the copy. Closing during a request sets m_closeAsked, which makes the
 * waiting handler return at once.
 */
#include "TFrmWeb.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "KelvoError.h"
#include "PlatformFiles.h"
#include "RegularFile.h"
#include "THttpGet.h"
#include "TPicturePage.h"
#include "TUploadAnswer.h"
#include "TextCodec.h"
#include "WebCommon.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString NoticeText = QStringLiteral("通过 Web 方式直接发送暂不可用，仅供查看！");

const char *const NoteLines[] = {
    "请先点击【测试】按钮，检查您的计算机与广告系统",
    "服务器的连接状况；连接测试通过后，点击【提交】",
    "按钮，系统会自动将广告数据发往相应的服务器，下",
    "一步就是将广告的发布内容以图片文件的形式选择并",
    "提交。",
};

QString viewerProgram(const QString &binPath)
{
    return QDir(binPath).filePath(PlatformFiles::programFile(QStringLiteral("KelvoWeb")));
}

// The path with its extension (from the last "." of the file name) replaced.
QString changeFileExt(const QString &path, const QString &extension)
{
    // Works on the file name alone, so a dot in a folder name is never taken for the extension.
    // With ".new", "d.1/ad.v2.xml" becomes "d.1/ad.v2.new" and "d.1/ad" becomes "d.1/ad.new".
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return path.left(path.size() - name.size()) + stem + extension;
}

// Throws KelvoError when the file cannot be read; an empty reason is replaced by the text for a
// missing file. BtnWebClick lets the exception pass to the ErrorGuard::run around the click.
QStringList readLines(const QString &path)
{
    QByteArray bytes;
    QString reason;
    if (RegularFile::read(path, &bytes, &reason) != RegularFile::Status::Read)
        throw KelvoError(QStringLiteral("无法打开文件“%1”：%2").arg(PlatformFiles::displayPath(path),
                                                                  reason.isEmpty() ? RegularFile::missingText() : reason));
    // "\r\n" stands first so that a Windows line end counts as one break; otherwise it would split
    // twice and add an empty line. A break at the end of the file still yields a last empty
    // string.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return TextCodec::decode(bytes).split(breaks);
}

} // namespace

TFrmWeb::TFrmWeb(const QString &binPath, const QString &dataFile, QWidget *owner)
    : TSubmitDialog(QStringLiteral("TFrmWeb"), QStringLiteral("通过 Web 方式直接发送"), owner)
    , m_binPath(binPath)
    , m_dataFile(dataFile)
    , m_book(binPath)
    , m_http(new THttpGet(binPath, this))
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabFile = new QWidget;
    TabPicture = new QWidget;
    TabResult = new QWidget;
    PageControl1->addTab(TabFile, QStringLiteral("提交文件"));
    PageControl1->addTab(TabPicture, QStringLiteral("提交图片"));
    PageControl1->addTab(TabResult, QStringLiteral("返回结果"));
    BuildFileTab();

    PicturePage = new TPicturePage(viewerProgram(binPath), TabPicture);
    auto *pictureLayout = new QVBoxLayout(TabPicture);
    pictureLayout->addWidget(PicturePage);

    MemoResult = new QPlainTextEdit(TabResult);
    MemoResult->setObjectName(QStringLiteral("MemoResult"));
    MemoResult->setReadOnly(true);
    auto *resultLayout = new QVBoxLayout(TabResult);
    resultLayout->addWidget(MemoResult);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);
    resize(520, 400);

    // Started and Finished arrive from within Get, so the controls are locked before the wait
    // begins and released before the click handler continues.
    connect(m_http, &THttpGet::Started, this, [this] { SetUnderWay(true); });
    connect(m_http, &THttpGet::Finished, this, [this] { SetUnderWay(false); });
    // Fills CobWeb and sets the button states, so it has to follow BuildFileTab.
    FormCreate();
}

TFrmWeb::~TFrmWeb() = default;

void TFrmWeb::BuildFileTab()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Web 地址簿"), TabFile);
    CobWeb = new QComboBox(GroupBox1);
    CobWeb->setObjectName(QStringLiteral("CobWeb"));
    CobWeb->setEditable(true);
    CobWeb->setInsertPolicy(QComboBox::NoInsert);
    auto *addressRow = new QHBoxLayout(GroupBox1);
    addressRow->addWidget(new QLabel(QStringLiteral("Web 地址："), GroupBox1));
    addressRow->addWidget(CobWeb, 1);

    QStringList note;
    for (const char *line : NoteLines)
        note << QString::fromUtf8(line);
    GroupBox2 = MakeNoteGroup(note, &MemoNote);

    EdtFileName = new QLineEdit(TabFile);
    EdtFileName->setObjectName(QStringLiteral("EdtFileName"));
    EdtFileName->setReadOnly(true);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件名："), TabFile));
    fileRow->addWidget(EdtFileName, 1);

    BtnTest = new QPushButton(QStringLiteral("测试"), TabFile);
    BtnTest->setObjectName(QStringLiteral("BtnTest"));
    BtnWeb = new QPushButton(QStringLiteral("提交"), TabFile);
    BtnWeb->setObjectName(QStringLiteral("BtnWeb"));
    BtnExit = new QPushButton(QStringLiteral("退出"), TabFile);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), TabFile);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setToolTip(QStringLiteral("取消正在进行的请求"));
    BtnCancel->hide();
    // Push buttons in a dialog are auto-default, so Enter in the address field would otherwise
    // press one of them and could start a request.
    for (QPushButton *button : {BtnTest, BtnWeb, BtnExit, BtnCancel})
        button->setAutoDefault(false);
    connect(BtnTest, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BtnTestClick(); }); });
    connect(BtnWeb, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BtnWebClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &TFrmWeb::reject);
    connect(BtnCancel, &QPushButton::clicked, m_http, &THttpGet::Cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {BtnCancel, BtnTest, BtnWeb, BtnExit})
        buttons->addWidget(button);

    auto *layout = new QVBoxLayout(TabFile);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
}

void TFrmWeb::FormCreate()
{
    CobWeb->addItems(m_book.WebHosts());
    // The data file chooses the request parts once, here; the handlers later append them to
    // whatever address CobWeb shows.
    m_parts = m_book.PartsFor(m_dataFile);
    m_pictureExtension = m_book.PictureExtension();
    m_updatedExtension = m_book.UpdatedExtension();
    CobWeb->setCurrentIndex(CobWeb->count() > 0 ? 0 : -1);
    PageControl1->setCurrentWidget(TabFile);
    // The standard set-up is view-only; an installation whose authority runs
    // the server turns the test on in send.ini.
    BtnTest->setEnabled(m_book.TestEnabled());
    // The upload stays locked until BtnTestClick has received "ok".
    BtnWeb->setEnabled(false);
}

void TFrmWeb::FormShow()
{
    EdtFileName->setText(PlatformFiles::displayPath(m_submitFile));
    // The notice says that nothing can be sent: only true while the test is off.
    if (!m_book.TestEnabled())
        Dialogs::message(NoticeText);
}

int TFrmWeb::ShowModal()
{
    FormShow();
    return Dialogs::exec(this);
}

// Called in pairs around a request. The start remembers whether the upload was unlocked and the
// end restores that, so a request alone neither unlocks nor locks BtnWeb. BtnTest comes back only
// if the send book enables the test.
void TFrmWeb::SetUnderWay(bool underWay)
{
    if (underWay) {
        m_webEnabled = BtnWeb->isEnabled();
        StatusBar1->showMessage(QStringLiteral("正在与服务器通信，请稍候……"));
    } else {
        StatusBar1->clearMessage();
    }
    BtnTest->setEnabled(!underWay && m_book.TestEnabled());
    BtnWeb->setEnabled(!underWay && m_webEnabled);
    BtnExit->setEnabled(!underWay);
    CobWeb->setEnabled(!underWay);
    BtnCancel->setVisible(underWay);
}

void TFrmWeb::BtnTestClick()
{
    const QByteArray url = (CobWeb->currentText() + m_parts.test).toUtf8();
    const THttpGet::Result result = m_http->Get(url);
    // The dialog was closed during the wait, so no message may appear and no widget is updated.
    if (m_closeAsked)
        return;
    QString body;
    if (!result.ok)
        Dialogs::message(QStringLiteral("网络连接有问题,测试无法通过！"));
    else
        body = TextCodec::decode(result.body);
    // A failed request leaves body empty, so it takes the same branch as a wrong answer. The
    // comparison is exact: "OK" or "ok" with a line end does not pass.
    if (body == QLatin1String("ok")) {
        // Get has returned, so SetUnderWay(false) has already run: it would have cleared the
        // status text and set BtnWeb from the old flag. The flag is set as well so that the next
        // request restores the unlocked state.
        m_webEnabled = true;
        BtnWeb->setEnabled(true);
        StatusBar1->showMessage(QStringLiteral("测试通过!"));
    } else {
        StatusBar1->showMessage(QStringLiteral("测试尚未通过!"));
    }
}

void TFrmWeb::BtnWebClick()
{
    // Read before any request starts: a copy that cannot be read throws here and nothing is sent.
    const QString data = JoinForUrl(readLines(m_submitFile));
    const QByteArray url = (CobWeb->currentText() + m_parts.upload).toUtf8() + data.toLatin1();
    const THttpGet::Result result = m_http->Get(url);
    if (m_closeAsked)
        return;
    if (!result.ok)
        throw KelvoError(result.error);
    // Stored before the answer is judged, so LastResponse also gives the body of a refused upload.
    // After a failed request it still holds the previous one.
    m_response = result.body;
    const TUploadAnswer answer(m_response);
    MemoResult->appendPlainText(answer.ShownText());
    if (!answer.Accepted()) {
        Dialogs::message(QStringLiteral("上传文件出错！"), QStringLiteral("错误"));
        return;
    }
    // Reached only for an accepted upload, so a refused one keeps its copy under the old name and
    // can be sent again.
    PicturePage->Navigate(PictureUrl(answer.Identifier()));
    PageControl1->setCurrentWidget(TabPicture);
    RenameSubmitFile();
}

QByteArray TFrmWeb::PictureUrl(const QByteArray &identifier) const
{
    // Sends the picture's name with the extension from the send book in place of its own; the
    // picture file on disk is not touched.
    return TUploadAnswer::PictureUrl((CobWeb->currentText() + m_parts.picture).toUtf8(), identifier,
                                     changeFileExt(m_pictureFile, m_pictureExtension));
}

// The dialog keeps the old name: a second upload of this showing finds no
// copy, as the server already has it. A file of the new name is never
// replaced: with an extension such as the data file's own it would be the
// data file.
void TFrmWeb::RenameSubmitFile()
{
    const QString renamed = changeFileExt(m_submitFile, m_updatedExtension);
    // The first test covers an extension equal to the copy's own, where there is nothing to
    // rename.
    if (renamed == m_submitFile || QFileInfo::exists(renamed))
        return;
    QFile::rename(m_submitFile, renamed);
}

// BtnExit is disabled during a request, so the running case comes from Esc or the window's close
// button.
void TFrmWeb::reject()
{
    if (m_http->IsRunning()) {
        // Set before Cancel so that the handler waiting in Get finds it on return, however soon
        // the request ends.
        m_closeAsked = true;
        m_http->Cancel();
    }
    QDialog::reject();
}
