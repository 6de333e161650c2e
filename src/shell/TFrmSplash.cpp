#include "TFrmSplash.h"

#include "TDialogLook.h"
#include "TSplashPicture.h"

#include <QCoreApplication>
#include <QPainter>

TFrmSplash::TFrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_picture(TSplashPicture::Picture())
{
    setObjectName(QStringLiteral("TFrmSplash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_picture.size() + QSize(2, 2));
    TDialogLook::centreOnDesktop(this);
}

void TFrmSplash::ShowAndPaint()
{
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSplash::paintEvent(QPaintEvent *)
{
    // The frame and the picture straight from its stored pixels: no copy of
    // the picture is made at start-up.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawImage(1, 1, m_picture);
}
