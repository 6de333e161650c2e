#pragma once
#include "TApplicantInfo.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>

class IniFile;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TFrmMain;

// "选项": where the data files are kept, the tree's root caption, how many
// recent files are listed, and the applicant's standing details of
// section "information" of config.ini. Opens config.ini when made and
// releases it when freed.
class TFrmOptions : public QDialog {
    Q_OBJECT
public:
    TFrmOptions(const QString &configIniPath, QWidget *parent = nullptr);
    ~TFrmOptions() override;

    // The options sequence of the main window's "设置" command.
    static void Execute(TFrmMain &main);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;       // "系统"
    QWidget *TabSheet2 = nullptr;       // "广告主信息"
    QWidget *TabSheet3 = nullptr;       // "申请单位信息"
    QGroupBox *GroupBox1 = nullptr;     // "广告文件保存位置"
    QLineEdit *EdtDataPath = nullptr;
    QToolButton *SpeedButton1 = nullptr;  // "浏览..."
    QLineEdit *LETreeRootName = nullptr;
    QGroupBox *GroupBox2 = nullptr;     // "最近打开文件列表"
    QSpinBox *SERecentCount = nullptr;
    QGroupBox *GroupBox3 = nullptr;     // "广告主"
    QGroupBox *GroupBox4 = nullptr;     // "申请单位"
    QLineEdit *LWOwnerName = nullptr;
    QLineEdit *LWOwnerLawperson = nullptr;
    QLineEdit *LWOwnerAddress = nullptr;
    QLineEdit *LWOwnerZipcode = nullptr;
    QLineEdit *LWOwnerPhone = nullptr;
    QLineEdit *LWOwnerEMail = nullptr;
    QLineEdit *LWOwnerFax = nullptr;
    QLineEdit *LWUnitName = nullptr;
    QLineEdit *LWUnitLawPerson = nullptr;
    QLineEdit *LWUnitAddress = nullptr;
    QLineEdit *LWUnitZipCode = nullptr;
    QLineEdit *LWUnitPhone = nullptr;
    QLineEdit *LWUnitEMail = nullptr;
    QLineEdit *LWUnitFax = nullptr;
    QLineEdit *LWUnitWorkPerson = nullptr;
    QPushButton *BitBtn1 = nullptr;     // "确定"
    QPushButton *BitBtn2 = nullptr;     // "取消"

    // The applicant edits in the order of TApplicantInfo::Fields().
    const QList<QLineEdit *> &ApplicantEdits() const { return m_applicantEdits; }

    // Puts the main window's settings into the "系统" page.
    void ShowSettings(const QString &dataFolder, const QString &treeRootName, int recentCount);

    // Handlers.
    void BitBtn1Click();
    void SpeedButton1Click();
    // The check of a field being left; shows its message and returns false
    // when the text does not pass.
    bool FieldExit(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreatePages();
    void CreateSystemPage();
    QGroupBox *CreateApplicantPage(QWidget *page, const QString &caption, TApplicantInfo::Page which);
    void CreateButtons();
    void FormCreate();
    QLineEdit *AddLabelledEdit(QWidget *parent, const char *name, const QString &label, int top,
                               int labelWidth);
    QString FieldLabel(QLineEdit *edit) const;
    QString FieldMessage(QLineEdit *edit) const;
    // Every text of the dialog that the settings files cannot hold, reported
    // for the first such field; false then.
    bool AllTextsStorable();
    void WriteApplicantInfo();
    void Refuse(QLineEdit *edit, const QString &message);

    std::unique_ptr<IniFile> m_config;
    QList<QLineEdit *> m_applicantEdits;
    QHash<QLineEdit *, TOptionFieldCheck::Kind> m_checks;
    QHash<QLineEdit *, QString> m_labels;
    // The field the user was in last: "确定" checks it as leaving it would.
    QLineEdit *m_lastField = nullptr;
    bool m_refusing = false;
};
