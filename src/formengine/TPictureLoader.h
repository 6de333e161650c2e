#pragma once
#include <QImage>
#include <QObject>
#include <QString>

// Decodes one picture file on the thread pool, so that a large JPEG does not
// hold up the window; the result arrives on the user-interface thread.
// The loader deletes itself once it has reported.
class TPictureLoader : public QObject {
    Q_OBJECT
public:
    static TPictureLoader *start(const QString &path);

    // Decodes on the calling thread in the format its extension names; a null
    // image when the file is no picture of that format, and in problem why
    // not. A picture larger than MaxShownSide either way is decoded straight
    // at the size it is shown.
    static QImage decode(const QString &path, QString *problem = nullptr);

    // A picture is shown at its own size up to this many pixels each way; a
    // photo or scan beyond that is shown scaled down to fit, and never held
    // at its full size (8000 x 6000 alone would take 192 MB).
    static constexpr int MaxShownSide = 4096;
    static QSize shownSize(const QSize &pictureSize);

signals:
    // problem: why the image is null, for the user.
    void finished(const QImage &image, const QString &problem);

private:
    TPictureLoader() = default;
};
