/*
 * Builds the e-mail dialog and turns its fields into a message description for the user's mail
 * program. The constructor lays out the widgets and then fills the address list from the send
 * book. Both file setters have to run before ShowModal, because FormShow copies the picture path
 * into EdtPicPath, and the click handler reads that field instead of m_pictureFile. A click checks
 * the picture, refills m_mail through LoadMail and passes it to SendMapiMail.
 */
#include "TFrmMail.h"
#include "PlatformFiles.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TSendBook.h"
#include "WebCommon.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const NoteLines[] = {
    "请确认连入Internet并配置好您的E-Mail",
    "处理软件！然后点击【提交】按钮，系统会",
    "自动创建包含广告数据文件和图片文件的新",
    "邮件，您需要手动发送此邮件即可。",
};

} // namespace

TFrmMail::TFrmMail(const QString &binPath, QWidget *owner)
    : TSubmitDialog(QStringLiteral("TFrmMail"), QStringLiteral("通过 E-mail 发送"), owner)
{
    GroupBox1 = new QGroupBox(QStringLiteral("电子邮件地址"), this);
    CobMail = new QComboBox(GroupBox1);
    CobMail->setObjectName(QStringLiteral("CobMail"));
    // An address that is not in the list can be typed and is used as it stands; NoInsert keeps
    // Enter from adding it to the list.
    CobMail->setEditable(true);
    CobMail->setInsertPolicy(QComboBox::NoInsert);
    auto *addressRow = new QHBoxLayout(GroupBox1);
    addressRow->addWidget(new QLabel(QStringLiteral("EMail ："), GroupBox1));
    addressRow->addWidget(CobMail, 1);

    QStringList note;
    for (const char *line : NoteLines)
        note << QString::fromUtf8(line);
    GroupBox2 = MakeNoteGroup(note, &MemoNote);

    GroupPicture = new QGroupBox(QStringLiteral("图片文件"), this);
    EdtPicPath = new QLineEdit(GroupPicture);
    EdtPicPath->setObjectName(QStringLiteral("EdtPicPath"));
    EdtPicPath->setReadOnly(true);
    auto *pictureRow = new QHBoxLayout(GroupPicture);
    pictureRow->addWidget(EdtPicPath);
    GroupPicture->hide();

    BtnMail = new QPushButton(QStringLiteral("提交"), this);
    BtnMail->setObjectName(QStringLiteral("BtnMail"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnMail, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BtnMailClick(); }); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnMail);
    buttons->addWidget(BtnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    layout->addWidget(GroupPicture);
    layout->addLayout(buttons);
    resize(380, 260);

    // Comes last because it fills CobMail, which has to exist by then.
    FormCreate(binPath);
}

TFrmMail::~TFrmMail() = default;

void TFrmMail::FormCreate(const QString &binPath)
{
    CobMail->addItems(TSendBook(binPath).EMails());
    // The first address of the book is preselected; with an empty book the index is -1 and the
    // user has to type one.
    CobMail->setCurrentIndex(CobMail->count() > 0 ? 0 : -1);
    m_mail.Clear();
}

void TFrmMail::FormShow()
{
    EdtPicPath->setText(PlatformFiles::displayPath(m_pictureFile));
}

int TFrmMail::ShowModal()
{
    FormShow();
    return Dialogs::exec(this);
}

// Runs at each accepted click, so an address changed while the dialog stayed open reaches the next
// message. currentText covers both a chosen and a typed address.
void TFrmMail::LoadMail()
{
    m_mail.SetValue(QStringLiteral("to"), CobMail->currentText());
    m_mail.SetValue(QStringLiteral("Subject"), QStringLiteral("广告审查申请"));
    m_mail.SetValue(QStringLiteral("body"), QString());
    m_mail.SetValue(QStringLiteral("attachment0"), m_submitFile);
    m_mail.SetValue(QStringLiteral("attachment1"), EdtPicPath->text());
}

void TFrmMail::BtnMailClick()
{
    const QString picture = EdtPicPath->text();
    if (picture.isEmpty()) {
        Dialogs::message(QStringLiteral("请选择图片文件！"));
        return;
    }
    // Checked at the click and not at opening, since the file can disappear while the dialog is
    // up.
    if (!QFileInfo::exists(picture)) {
        Dialogs::message(QStringLiteral("图片文件不存在，请重新选择！"));
        return;
    }
    LoadMail();
    // The mail system's answer is its own to show; the dialog stays open.
    SendMapiMail(this, m_mail);
}
