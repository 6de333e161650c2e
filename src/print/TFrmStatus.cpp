/*
 * Shows one line of centred progress text in a small modeless window. TRvSystem creates it at the
 * first status text, passes new text to setStatus and hides it when the run ends.
 */
#include "TFrmStatus.h"
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

TFrmStatus::TFrmStatus(const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Status"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without a close button the window stays up until the code that opened it hides it.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setAlignment(Qt::AlignCenter);
    LblStatus->setMinimumWidth(240);
    layout->addWidget(LblStatus);
}

void TFrmStatus::setStatus(const QString &text)
{
    LblStatus->setText(text);
    if (isVisible())
        LblStatus->repaint();
    // Keeps the window painting while the engine works on the UI thread.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TFrmStatus::status() const
{
    return LblStatus->text();
}
