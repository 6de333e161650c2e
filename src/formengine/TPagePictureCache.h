#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QObject;

// The page pictures of the open documents. Every document of a kind shows the
// same pictures, so each is decoded once, at the size it is shown (the page's
// size times the screen's device pixel ratio), and shared by every page that
// shows it. A picture is freed when the last page showing it goes, that is
// when the last document of its kind closes. Used on the GUI thread only.
class TPagePictureCache {
public:
    // The picture in `path` at `size` device-independent pixels on a screen of
    // `ratio` device pixels per pixel, stretched to that size; it is held for
    // `user` until that object is destroyed. Null, and not held, when the file
    // cannot be decoded or the size is empty. A user holds one picture: asking
    // again (another zoom) lets go of the one it held.
    static QPixmap picture(const QString &path, const QSize &size, qreal ratio, QObject *user);
    // Gives the page the picture in `path`, stretched to the page, when the
    // page first paints: a page that never comes on screen decodes nothing.
    static void showWhenPainted(QLabel *page, const QString &path);

    // The number of decoded pictures held.
    static int count();
};
