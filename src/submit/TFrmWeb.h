#pragma once
#include "TSendBook.h"
#include "TSubmitDialog.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class THttpGet;
class TPicturePage;

// "通过 Web 方式直接发送": the connection test and the upload of a submission
// copy to a Web address of send.ini, then the server's picture page. While a
// request runs the dialog says so and offers "取消".
class TFrmWeb : public TSubmitDialog {
    Q_OBJECT
public:
    // binPath holds send.ini and the viewer program; dataFile is the data file
    // whose kind chooses the request parts.
    TFrmWeb(const QString &binPath, const QString &dataFile, QWidget *owner = nullptr);
    ~TFrmWeb() override;

    QTabWidget *PageControl1;
    QWidget *TabFile;
    QWidget *TabPicture;
    QWidget *TabResult;
    QGroupBox *GroupBox1;
    QComboBox *CobWeb;
    QGroupBox *GroupBox2;
    QPlainTextEdit *MemoNote;
    QLineEdit *EdtFileName;
    QPushButton *BtnTest;
    QPushButton *BtnWeb;
    QPushButton *BtnExit;
    QPushButton *BtnCancel;
    QPlainTextEdit *MemoResult;
    TPicturePage *PicturePage;
    QStatusBar *StatusBar1;

    void SetSubmitFile(const QString &path) { m_submitFile = path; }
    void SetPictureFile(const QString &path) { m_pictureFile = path; }
    QString SubmitFile() const { return m_submitFile; }
    // The body of the last upload's answer, as it arrived.
    QByteArray LastResponse() const { return m_response; }
    THttpGet &Http() { return *m_http; }

    // FormShow, then the dialog modally through the dialog seam.
    int ShowModal();
    void FormShow();
    void BtnTestClick();
    void BtnWebClick();

    void reject() override;

private:
    void FormCreate();
    void BuildFileTab();
    void SetUnderWay(bool underWay);
    QByteArray PictureUrl(const QByteArray &identifier) const;
    void RenameSubmitFile();

    QString m_binPath;
    QString m_dataFile;
    TSendBook m_book;
    TSendBook::WebParts m_parts;
    QString m_pictureExtension;
    QString m_updatedExtension;
    QString m_submitFile;
    QString m_pictureFile;
    QByteArray m_response;
    THttpGet *m_http;
    bool m_closeAsked = false;
    bool m_webEnabled = false;
};
