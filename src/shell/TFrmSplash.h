#pragma once
#include <QImage>
#include <QWidget>

// The window shown while the main window is being created: the built-in
// picture in a one-pixel black frame, without border or title bar, on top and
// centred on the desktop.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    TFrmSplash();

    // Shows the window and paints it before returning.
    void ShowAndPaint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
