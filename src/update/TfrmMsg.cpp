/*
 * Builds the small dialog that asks whether to run the update, and answers through the dialog
 * result: accept for 是, reject for 否. The marker is handled apart from that answer, at the moment
 * the check box is clicked, so closing the dialog either way leaves the last tick in force. A
 * timer started in the constructor keeps pulling the visible dialog to the front.
 */
#include "TfrmMsg.h"

#include "ErrorGuard.h"
#include "UpdateMarker.h"
#include "UpdaterIdentity.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int FrontIntervalMs = 50;

} // namespace

TfrmMsg::TfrmMsg(const QString &updaterFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
    , m_updaterFolder(updaterFolder)
{
    setObjectName(QStringLiteral("frmMsg"));
    setWindowTitle(UpdaterIdentity::WindowTitle());

    Label1 = new QLabel(QStringLiteral("服务器上有更新版本是否运行在线更新程序进行更新？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    CheckBox1 = new QCheckBox(QStringLiteral("不再提示"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("是"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("否"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setFixedSize(360, 120);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(FrontIntervalMs);
    Timer1->start();

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is emitted for user clicks but not for setChecked, so ticking the box that way from
    // code leaves the marker as it is.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { ErrorGuard::run([this] { CheckBox1Click(); }); });
    connect(Timer1, &QTimer::timeout, this, &TfrmMsg::Timer1Timer);
}

void TfrmMsg::CheckBox1Click()
{
    if (CheckBox1->isChecked())
        UpdateMarker::write(m_updaterFolder);
    else
        UpdateMarker::remove(m_updaterFolder);
}

void TfrmMsg::Timer1Timer()
{
    // The timer already runs before the dialog is first shown and goes on after it is hidden; only
    // a visible window is to be activated.
    if (!isVisible())
        return;
    raise();
    activateWindow();
}
