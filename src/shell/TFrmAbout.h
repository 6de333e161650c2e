#pragma once
#include <QDialog>
#include <QImage>

class QLabel;

// "关于": a window without border or title bar showing the picture in a
// one-pixel black frame with the version over it; a click closes it.
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    // programPath: the program file whose version is shown and beside which
    // an "about.bmp" replaces the built-in picture.
    explicit TFrmAbout(const QString &programPath, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;           // the version text
    const QImage &Picture() const { return m_picture; }
    bool BuiltInPicture() const { return m_builtIn; }

    // The program file's version numbers, "2.0.1.1" when it carries none or
    // its major number is 0.
    static QString GetVersionText(const QString &programPath);
    static const QString FallbackVersion;

    // The About command: shows the window modally.
    static void Execute(const QString &programPath, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FormCreate(const QString &programPath);

    QImage m_picture;
    bool m_builtIn = true;
};
