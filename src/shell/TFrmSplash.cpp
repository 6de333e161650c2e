#include "TFrmSplash.h"

#include "TSplashPicture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TFrmSplash::TFrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_picture(TSplashPicture::RenderFramed())
{
    setObjectName(QStringLiteral("TFrmSplash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_picture.size());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect box(QPoint(0, 0), size());
        box.moveCenter(screen->availableGeometry().center());
        move(box.topLeft());
    }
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
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
