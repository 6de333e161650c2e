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
    // image when the file is no picture of that format.
    static QImage decode(const QString &path);

signals:
    void finished(const QImage &image);

private:
    TPictureLoader() = default;
};
