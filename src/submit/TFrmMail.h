#pragma once
#include "TMailDescription.h"
#include "TSubmitDialog.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "通过 E-mail 发送": picks the authority's address and hands a new message
// with the submission copy and the picture attached to the user's mail
// program, where the user sends it.
class TFrmMail : public TSubmitDialog {
    Q_OBJECT
public:
    // binPath holds send.ini.
    explicit TFrmMail(const QString &binPath, QWidget *owner = nullptr);
    ~TFrmMail() override;

    QGroupBox *GroupBox1;
    QComboBox *CobMail;
    QGroupBox *GroupBox2;
    QPlainTextEdit *MemoNote;
    QGroupBox *GroupPicture;   // hidden: the picture comes from the data file
    QLineEdit *EdtPicPath;
    QPushButton *BtnMail;
    QPushButton *BtnClose;

    void SetSubmitFile(const QString &path) { m_submitFile = path; }
    void SetPictureFile(const QString &path) { m_pictureFile = path; }
    const TMailDescription &Mail() const { return m_mail; }

    int ShowModal();
    void FormShow();
    void BtnMailClick();
    void LoadMail();

private:
    void FormCreate(const QString &binPath);

    QString m_submitFile;
    QString m_pictureFile;
    TMailDescription m_mail;
};
