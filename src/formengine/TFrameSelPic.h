#pragma once
#include <QFrame>
#include <QImage>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

// The picture frame: a read-only path field with a browse button above the
// advertisement's picture, shown at its own size in a scroll box. Its value is
// the path; the picture itself is never stored.
class TFrameSelPic : public QFrame {
    Q_OBJECT
public:
    explicit TFrameSelPic(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *LabelPicPath;     // the path field's label
    QLineEdit *LEPicPath;
    QToolButton *SpeedButton1;
    QScrollArea *ScrollBox1;
    QLabel *Image;

    static QString dialogFilter();

    QString picturePath() const;
    // Sets the path and shows the picture when that file exists; large
    // pictures are decoded in the background and appear when ready.
    void setPicturePath(const QString &path);
    bool hasPicture() const;
    QSize pictureSize() const;

    void SpeedButton1Click();

signals:
    // A picture was put into Image (or Image was emptied).
    void pictureChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void showPicture(QImage image);
    void clearPicture();
    // Decodes on a worker thread while the window keeps painting.
    static QImage decodeResponsively(const QString &path, QString *problem);

    quint64 m_serial = 0;
};
