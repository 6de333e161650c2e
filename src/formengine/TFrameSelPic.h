#pragma once
#include <QFrame>
#include <QImage>
#include <QPixmap>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

// The picture frame: a read-only path field with a browse button above the
// advertisement's picture, shown at its own size in a scroll box, or fitted
// whole into the frame while "适合" is on; a double click opens it whole in
// a window of its own. Its value is the path; the picture itself is never
// stored.
class TFrameSelPic : public QFrame {
    Q_OBJECT
public:
    explicit TFrameSelPic(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *LabelPicPath;     // the path field's label
    QLineEdit *LEPicPath;
    QToolButton *SpeedButton1;
    QToolButton *BtnFit;      // "适合": the whole picture fitted into the frame
    QScrollArea *ScrollBox1;
    QLabel *Image;

    static QString dialogFilter();

    QString picturePath() const;
    // Sets the path and shows the picture when that file exists; large
    // pictures are decoded in the background and appear when ready.
    void setPicturePath(const QString &path);
    bool hasPicture() const;
    // The picture's own size, however it is shown.
    QSize pictureSize() const;

    // Fitted into the frame, or at its own size with scroll bars.
    bool fitted() const;
    void setFitted(bool fit);
    // What new frames start with, and where a frame's choice is kept (the
    // program's settings); set once at start-up.
    static void setFitPreference(bool fit, std::function<void(bool)> keep);

    // The frame's parts at a zoom of the form (1.0 as designed).
    void setScale(qreal scale);

    void SpeedButton1Click();
    void BtnFitClick(bool fit);
    // Opens the picture whole in a window of its own.
    void ImageDblClick();

signals:
    // A picture was put into Image (or Image was emptied).
    void pictureChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutParts();
    void showShownPicture();
    int scaled(int pixels) const { return qRound(pixels * m_scale); }
    void showPicture(QImage image);
    void clearPicture();
    // Decodes on a worker thread while the window keeps painting.
    static QImage decodeResponsively(const QString &path, QString *problem);

    quint64 m_serial = 0;
    QPixmap m_picture;       // as loaded
    qreal m_scale = 1.0;
};
