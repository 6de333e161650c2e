#pragma once
#include <QPixmap>
#include <QString>
#include <QWidget>

// The advertisement's picture whole, in a window of its own: fitted into the
// window with its proportions kept, however the user sizes the window.
class TFrmPicture : public QWidget {
    Q_OBJECT
public:
    // Opens a window showing picture (the file at path); it frees itself
    // when closed.
    static TFrmPicture *open(const QPixmap &picture, const QString &path, QWidget *owner);

    const QPixmap &Picture() const { return m_picture; }
    // Where the picture is drawn in the window.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TFrmPicture(const QPixmap &picture, const QString &path, QWidget *owner);

    QPixmap m_picture;
};
