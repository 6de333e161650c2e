#pragma once
#include "ProductTitle.h"
#include "TRemoteInfo.h"
#include "TUpdateFiles.h"
#include "TUpdateFolders.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <future>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class THttpDownload;

// The updater's main window. In checking mode it stays hidden, asks the
// server at once and speaks up only when there is news; interactively it
// opens and waits for "升级". Either way an update closes the main program,
// installs the new archives, starts the main program again and ends.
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
    void BBDownloadClick();
    void BBCancelClick();
    void IdHTTPWorkBegin(qint64 expected);
    void IdHTTPWork(qint64 received);
    void IdHTTPStatus(const QString &text);

    QStringList GetNewFiles();
    bool DownloadFiles();
    void ClearUpdateData();
    void ClearTempData();
    void InstallUpdates();
    bool VerifyArchive(const QString &archivePath);
    TUpdateFiles::Outcome CopyUpdateFiles();
    static TUpdateFiles::Pair SplitPair(const QString &line) { return TUpdateFiles::SplitPair(line); }

    bool IsCheckingMode() const { return m_checking; }
    bool IsConfirmed() const { return m_confirmed; }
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
    // Runs "升级" inside the error guard; an error in the hidden checking
    // mode ends the program, as nobody could close the window.
    void RunDownload();
    void EndProgram();
    bool CloseMainProgram();
    void SetStaysOnTop(bool onTop);
    void StartMainProgram();
    bool FetchArchive(const TRemoteInfo &remote, const QString &name);
    // Why the archive does not verify; empty when it does.
    QString VerifyFailure(const QString &archivePath) const;
    void SetBusy(bool busy);
    static void Wait(int ms);
    // Waits up to ms while the main program's window is there.
    static void WaitForMainProgram(int ms);

    TUpdateFolders m_folders;
    bool m_checking;
    bool m_confirmed = false;
    qint64 m_expected = 0;
    bool m_busy = false;        // "升级" is running
    bool m_installing = false;  // files are being replaced: nothing may stop it
    bool m_cancelled = false;   // the user stopped a transfer
    bool m_ending = false;
    bool m_ended = false;
    QString m_localListName;
    std::vector<TRemoteInfo> m_remote;
    QStringList m_newFiles;
    THttpDownload *m_http = nullptr;
    // Archives checked while they arrived, with what the file was then.
    struct Checked {
        bool valid = false;
        qint64 size = -1;
        QDateTime modified;
    };
    QHash<QString, Checked> m_checked;
    // The previous downloads being deleted while the new ones arrive.
    std::future<void> m_clearing;
};
