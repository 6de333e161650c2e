/*
 * Copies the submission's data file and its picture into a folder the user picks, under default
 * names or typed ones. ShowModal fills the fields from m_submitFile and m_pictureFile, so both
 * must be set before it is called. A name field is normalised when it loses the focus, and the
 * export button checks names, folder and clashes before anything is written. A refusal or a failed
 * copy leaves the dialog open; it is accepted only after the export has succeeded.
 */
#include "TFrmExport.h"
#include "PlatformFiles.h"
#include "ProductTitle.h"

#include "AtomicFile.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "TExportNames.h"
#include "TFrmSelectDir.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both files must exist, because the canonical path of a missing file is empty and two missing
// files would compare as equal. Canonical paths resolve links and ".." parts, so one file reached
// by two spellings still counts as the same.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a);
    const QFileInfo y(b);
    return x.exists() && y.exists() && x.canonicalFilePath() == y.canonicalFilePath();
}

} // namespace

TFrmExport::TFrmExport(QWidget *owner)
    : TSubmitDialog(QStringLiteral("TFrmExport"), QStringLiteral("导出报盘"), owner)
{
    GroupBox1 = new QGroupBox(QStringLiteral("目的地"), this);
    LEExportPath = new QLineEdit(GroupBox1);
    LEExportPath->setObjectName(QStringLiteral("LEExportPath"));
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    auto *destinationRow = new QHBoxLayout(GroupBox1);
    destinationRow->addWidget(new QLabel(QStringLiteral("导出至:"), GroupBox1));
    destinationRow->addWidget(LEExportPath, 1);
    destinationRow->addWidget(SpeedButton1);

    CheckBox1 = new QCheckBox(QStringLiteral("重命名"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    GroupBox2 = new QGroupBox(this);
    LEReXMLFileName = new QLineEdit(GroupBox2);
    LEReXMLFileName->setObjectName(QStringLiteral("LEReXMLFileName"));
    LEReImgFileName = new QLineEdit(GroupBox2);
    LEReImgFileName->setObjectName(QStringLiteral("LEReImgFileName"));
    auto *names = new QFormLayout(GroupBox2);
    names->addRow(QStringLiteral("数据文件:"), LEReXMLFileName);
    names->addRow(QStringLiteral("图片文件:"), LEReImgFileName);

    GroupBox3 = new QGroupBox(QStringLiteral("源文件"), this);
    LESrcXMLFileName = new QLineEdit(GroupBox3);
    LESrcXMLFileName->setObjectName(QStringLiteral("LESrcXMLFileName"));
    LESrcXMLFileName->setReadOnly(true);
    LESrcImgFileName = new QLineEdit(GroupBox3);
    LESrcImgFileName->setObjectName(QStringLiteral("LESrcImgFileName"));
    LESrcImgFileName->setReadOnly(true);
    auto *sources = new QFormLayout(GroupBox3);
    sources->addRow(QStringLiteral("数据文件:"), LESrcXMLFileName);
    sources->addRow(QStringLiteral("图片文件:"), LESrcImgFileName);
    // The group stays out of sight from the start, though FormShow still fills its fields.
    GroupBox3->hide();

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(32, 32));
    BitBtn1 = new QPushButton(QStringLiteral("导出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(icon);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(CheckBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);
    layout->addLayout(buttons);
    resize(400, 230);

    // The toggled signal also comes when code changes the box, so the name fields follow it in
    // that case too.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { ErrorGuard::run([this] { CheckBox1Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ErrorGuard::run([this] { SpeedButton1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ErrorGuard::run([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    LEReXMLFileName->installEventFilter(this);
    LEReImgFileName->installEventFilter(this);
    // No toggled signal has come for the initial state, so this call disables the name fields to
    // match the unchecked box.
    CheckBox1Click();
}

TFrmExport::~TFrmExport() = default;

// Normalises a name field as the focus leaves it, then passes the event on so that the field still
// does its own focus handling. The focus is also lost when another window is activated, so one
// name may come through several times; b2 becomes b2.dda.xml and stays that on the next pass.
bool TFrmExport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == LEReXMLFileName)
            ErrorGuard::run([this] { LEReXMLFileNameExit(); });
        else if (watched == LEReImgFileName)
            ErrorGuard::run([this] { LEReImgFileNameExit(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Each call puts the default names back over those typed in an earlier showing, while the folder
// and the check box are left as they were.
int TFrmExport::ShowModal()
{
    FormShow();
    return Dialogs::exec(this);
}

void TFrmExport::FormShow()
{
    LESrcXMLFileName->setText(PlatformFiles::displayPath(m_submitFile));
    LESrcImgFileName->setText(PlatformFiles::displayPath(m_pictureFile));
    LEReXMLFileName->setText(TExportNames::DefaultDataName(m_submitFile));
    LEReImgFileName->setText(TExportNames::DefaultPictureName(m_submitFile));
}

void TFrmExport::CheckBox1Click()
{
    // Clearing the box leaves typed names in the fields, but BitBtn1Click then ignores them and
    // uses the defaults.
    const bool rename = CheckBox1->isChecked();
    GroupBox2->setEnabled(rename);
    LEReXMLFileName->setEnabled(rename);
    LEReImgFileName->setEnabled(rename);
}

void TFrmExport::SpeedButton1Click()
{
    TFrmSelectDir picker(this);
    picker.SelectPath(LEExportPath->text().trimmed());
    // Cancelling the picker leaves the typed folder untouched.
    if (Dialogs::exec(&picker) != QDialog::Accepted)
        return;
    // The user reads and may go on typing the folder as the system writes it.
    QString folder = QDir::toNativeSeparators(picker.SelectedPath());
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    LEExportPath->setText(folder);
}

void TFrmExport::LEReXMLFileNameExit()
{
    // An empty name stays empty, which lets BitBtn1Click ask for one instead of exporting under a
    // bare extension.
    LEReXMLFileName->setText(TExportNames::NormaliseDataName(LEReXMLFileName->text(), m_submitFile));
}

void TFrmExport::LEReImgFileNameExit()
{
    LEReImgFileName->setText(TExportNames::NormalisePictureName(LEReImgFileName->text()));
}

// Copied beside the target and renamed over it, so that a failed copy leaves
// an existing file whole.
bool TFrmExport::CopyReplacing(const QString &from, const QString &to, QString *reason)
{
    return AtomicFile::tryCopy(from, to, reason);
}

void TFrmExport::BitBtn1Click()
{
    // Worked out afresh from the copy's path, not read from the disabled fields, which may still
    // hold typed text. For a1.dda.xml the names are a1.dda.xml and a1.jpg.
    QString dataName = TExportNames::DefaultDataName(m_submitFile);
    QString pictureName = TExportNames::DefaultPictureName(m_submitFile);
    if (CheckBox1->isChecked()) {
        dataName = LEReXMLFileName->text();
        pictureName = LEReImgFileName->text();
        if (dataName.isEmpty()) {
            Dialogs::message(QStringLiteral("请输入数据文件的名称！"));
            return;
        }
        if (pictureName.isEmpty()) {
            Dialogs::message(QStringLiteral("请输入图片文件的名称！"));
            return;
        }
    }
    // The folder must exist already; none is created here.
    if (LEExportPath->text().isEmpty() || !QFileInfo(LEExportPath->text()).isDir()) {
        Dialogs::message(QStringLiteral("请重新设置导出路径！"));
        return;
    }
    const QString folder = TExportNames::Folder(LEExportPath->text());
    const QString dataTarget = folder + dataName;
    const QString pictureTarget = folder + pictureName;
    // One question covers both targets, even when only one of them exists. Any answer but yes
    // returns to the dialog with nothing written.
    if (QFileInfo::exists(dataTarget) || QFileInfo::exists(pictureTarget)) {
        if (Dialogs::destructiveQuestion(QStringLiteral("数据文件或图片文件已经存在，要覆盖文件吗？"), productTitle(),
                                         Dialogs::Buttons::YesNo)
            != Dialogs::Answer::Yes)
            return;
    }
    // The copy is made beside the data file: exporting there under names of
    // the user's own must never write over the data file.
    const QString dataFile = m_submitFile.chopped(4);
    // Taking off the 4 characters of ".xml" turns a1.dda.xml into a1.dda, the data file's path.
    // Both targets are compared with it, and this comes after the overwrite question, so a yes
    // there does not lift the ban. A target that does not exist yet cannot be the data file and
    // passes.
    if (sameFile(dataTarget, dataFile) || sameFile(pictureTarget, dataFile)) {
        Dialogs::message(QStringLiteral("导出的文件不能覆盖数据文件本身，请换一个名称或位置！"));
        return;
    }
    // Exporting to the copy's own folder under its own name finds the file already in place, so
    // there is nothing to copy for the data part.
    const bool ontoCopy = sameFile(dataTarget, m_submitFile);
    QString reason;
    // The data file goes first, and the picture is tried only when that copy succeeded or was not
    // needed. The first failure ends the export and supplies the reason shown.
    if ((!ontoCopy && !CopyReplacing(m_submitFile, dataTarget, &reason))
        || !CopyReplacing(m_pictureFile, pictureTarget, &reason)) {
        Dialogs::message(QStringLiteral("导出文件时出错！\n") + reason);
        return;
    }
    // Set only once both files are in place, and never cleared by a later export to another
    // folder: the submission copy is then itself a file the user exported.
    m_keepsSubmitFile = m_keepsSubmitFile || ontoCopy;
    Dialogs::message(QStringLiteral("文件导出成功！"));
    accept();
}
