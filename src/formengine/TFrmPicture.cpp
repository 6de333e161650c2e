/*
 * Shows one pixmap in a top-level window that deletes itself on closing, so a pointer from open
 * must not be used after that. The window takes its first size from the picture and the owner's
 * screen. Each repaint asks PictureRect for the centred place of the picture, so the drawing
 * follows the window's size without stored geometry.
 */
#include "TFrmPicture.h"
#include "PlatformFiles.h"

#include "ProductTitle.h"

#include <QDir>
#include <QPainter>
#include <QScreen>

TFrmPicture *TFrmPicture::open(const QPixmap &picture, const QString &path, QWidget *owner)
{
    auto *window = new TFrmPicture(picture, path, owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

TFrmPicture::TFrmPicture(const QPixmap &picture, const QString &path, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_picture(picture)
{
    setObjectName(QStringLiteral("TFrmPicture"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1 - %2").arg(PlatformFiles::displayPath(path), productTitle()));
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(dark);
    setAutoFillBackground(true);
    // At its own size where the screen has room, else as large as fits.
    const QSize own = m_picture.deviceIndependentSize().toSize();
    const QScreen *screen = owner ? owner->screen() : nullptr;
    const QSize room = screen ? screen->availableSize() * 4 / 5 : QSize(1024, 768);
    // With 1920 by 1040 available, room is 1536 by 832: a 3000 by 2000 picture gets that size, and
    // one of 50 by 50 gets 200 by 150.
    resize(own.isEmpty() ? QSize(400, 300) : own.boundedTo(room).expandedTo(QSize(200, 150)));
}

QRect TFrmPicture::PictureRect() const
{
    const QSize own = m_picture.deviceIndependentSize().toSize();
    if (own.isEmpty())
        return QRect();
    const QSize shown = own.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void TFrmPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(PictureRect(), m_picture);
}
