#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

// The prompt of the checking mode: news on the server, update now? It keeps
// itself in front, and its check box writes or removes the marker that stops
// the main program's checks until its next start.
class TfrmMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMsg(const QString &updaterFolder, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;  // 是
    QPushButton *BitBtn2 = nullptr;  // 否
    QTimer *Timer1 = nullptr;

    void CheckBox1Click();
    void Timer1Timer();

private:
    QString m_updaterFolder;
};
