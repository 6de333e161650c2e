/*
 * Gives dialogs one font and a centred place on their own screen, else on the primary one.
 */
#include "TDialogLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont TDialogLook::songFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    return font;
}

void TDialogLook::centreOnDesktop(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame counts title bar and borders, as move() does.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
