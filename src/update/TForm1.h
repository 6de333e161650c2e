#pragma once
#include "ProductTitle.h"
#include "TRemoteInfo.h"
#include "TUpdateFolders.h"
#include "TUpdateRun.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class THttpDownload;

// The updater's main window. In checking mode it stays hidden, asks the
// server at once and speaks up only when there is news; interactively it
// opens and waits for "升级". Either way an update (TUpdateRun) closes the
// main program, installs the new archives, starts the main program again and
// ends; the window shows it and asks what the run asks.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const QString &executablePath, bool checkingMode, QWidget *parent = nullptr);
    ~TForm1() override;

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *CobServer = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LblStatus = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *BBDownload = nullptr;
    QPushButton *BBCancel = nullptr;

    // Reads update.ini and fills the window; in checking mode runs "升级" at once.
    void FormCreate();
    // Starts a run of "升级" (TUpdateRun); the window shows its progress
    // and what it ends with.
    void BBDownloadClick();
    void BBCancelClick();
    void IdHTTPWorkBegin(qint64 expected);
    void IdHTTPWork(qint64 received);
    void IdHTTPStatus(const QString &text);

    bool IsCheckingMode() const { return m_checking; }
    bool IsConfirmed() const { return m_confirmed; }
    // A run of "升级" is going on.
    bool IsBusy() const { return m_busy; }
    // The program is to end (the window closed, or nothing to do).
    bool HasEnded() const { return m_ended; }
    const TUpdateFolders &Folders() const { return m_folders; }
    const std::vector<TRemoteInfo> &RemoteInfos() const { return m_remote; }
    QString LocalListPath() const { return m_folders.UpdaterPath + m_localListName; }

    static QString MessageTitle() { return productTitle() + QStringLiteral(" 在线更新"); }

signals:
    void Ended();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildWindow();
    void ShowPicture(const QString &setting);
    // Runs "升级" inside the error guard.
    void RunDownload();
    void RunFinished(const TUpdateRun::Result &result);
    void AskToUpdate();
    void AskCloseQuestion();
    void EndProgram();
    void StartMainProgram();
    void SetBusy(bool busy);
    void SetInstalling(bool installing);
    void SetStaysOnTop(bool onTop);

    TUpdateFolders m_folders;
    bool m_checking;
    bool m_confirmed = false;
    qint64 m_expected = 0;
    bool m_busy = false;        // "升级" is running
    bool m_installing = false;  // files are being replaced: nothing may stop it
    bool m_ending = false;
    bool m_ended = false;
    QString m_localListName;
    std::vector<TRemoteInfo> m_remote;
    // Made with the window: the network's set-up is done before "升级".
    THttpDownload *m_http = nullptr;
    std::unique_ptr<TUpdateRun> m_run;
};
