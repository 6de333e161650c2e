#pragma once
#include "TSubmitDialog.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "导出报盘": writes the submission copy and the picture into a folder of the
// user's choice, under their default names or under names the user gives.
class TFrmExport : public TSubmitDialog {
    Q_OBJECT
public:
    explicit TFrmExport(QWidget *owner = nullptr);
    ~TFrmExport() override;

    QGroupBox *GroupBox1;          // "目的地"
    QLineEdit *LEExportPath;
    QToolButton *SpeedButton1;
    QCheckBox *CheckBox1;          // "重命名"
    QGroupBox *GroupBox2;          // the two destination names
    QLineEdit *LEReXMLFileName;
    QLineEdit *LEReImgFileName;
    QGroupBox *GroupBox3;          // "源文件", hidden
    QLineEdit *LESrcXMLFileName;
    QLineEdit *LESrcImgFileName;
    QPushButton *BitBtn1;          // "导出"
    QPushButton *BitBtn2;          // "退出"

    void SetSubmitFile(const QString &path) { m_submitFile = path; }
    void SetPictureFile(const QString &path) { m_pictureFile = path; }

    // True when an export wrote onto the submission copy's own path, which
    // then is the exported file and must stay.
    bool KeepsSubmitFile() const { return m_keepsSubmitFile; }

    int ShowModal();
    void FormShow();
    void CheckBox1Click();
    void SpeedButton1Click();
    void LEReXMLFileNameExit();
    void LEReImgFileNameExit();
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Copies one file over the destination in one step; false when it failed,
    // with *reason naming the file and the system's reason.
    static bool CopyReplacing(const QString &from, const QString &to, QString *reason);

    QString m_submitFile;
    QString m_pictureFile;
    bool m_keepsSubmitFile = false;
};
