#pragma once
#include "TRemoteInfo.h"
#include "TUpdateError.h"
#include "TUpdateFiles.h"
#include "TUpdateFolders.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>

class TArchiveVerifier;
class THttpDownload;

// One run of "升级", without any window: the server's list, what is new,
// the downloads, closing the main program, the install. Each step starts
// the next from the event loop (transfers, waits) and the run ends with
// Finished, saying what the program is to do and what the user is to be
// told. Questions go out as signals; the window shows them.
class TUpdateRun : public QObject {
    Q_OBJECT
public:
    enum class Ending {
        StayOpen,      // the window stays for another try
        EndProgram,    // nothing to do, or nothing may be done
        AskToUpdate,   // checking mode found news: the user is asked first
        RestartMain,   // the update is over: the main program starts again
    };
    struct Result {
        Ending ending = Ending::EndProgram;
        std::optional<TUpdateError> error;
    };

    // checking: the quiet mode; confirmed: the user has said yes to its
    // question, so the run goes on to download and install. http is the
    // client the run fetches with; it outlives the run.
    TUpdateRun(const TUpdateFolders &folders, const TRemoteInfo &remote, const QString &localListPath,
               bool checking, bool confirmed, THttpDownload *http, QObject *parent = nullptr);
    ~TUpdateRun() override;

    // Starts the run; nothing happens before Start returns.
    void Start();
    // Stops a transfer; files being replaced are never left half done.
    void Cancel();
    // The answer to CloseQuestion: OK looks for the main program again,
    // Cancel ends the install with nothing installed.
    void AnswerCloseQuestion(bool tryAgain);

    bool IsRunning() const { return m_running; }
    bool IsInstalling() const { return m_installing; }

    QStringList GetNewFiles();
    void DownloadFiles();
    void ClearUpdateData();
    void ClearTempData();
    void InstallUpdates();
    bool VerifyArchive(const QString &archivePath) const;
    TUpdateFiles::Outcome CopyUpdateFiles();

signals:
    void WorkBegin(qint64 expected);
    void Work(qint64 received);
    void Status(const QString &text);
    // Files are being replaced from now on, or no more.
    void InstallingChanged(bool installing);
    // The main program is asked to close, and may ask its user something
    // first; false when that is over.
    void ClosingMainProgram(bool closing);
    // The main program does not close: ask the user (AnswerCloseQuestion).
    void CloseQuestion();
    void Finished(const TUpdateRun::Result &result);

private:
    enum class Phase { Idle, List, Signature, Archive };
    // Runs a step; an error escaping it ends the run with its report.
    template <typename Step>
    void guarded(Step step);
    void later(void (TUpdateRun::*step)());
    void finish(Ending ending, std::optional<TUpdateError> error = std::nullopt);
    void transferEnded(bool ok);
    void fetchList();
    void listFetched(bool ok);
    void fetchNext();
    void signatureFetched(bool ok);
    void archiveFetched(bool ok);
    void closeMainProgram();
    void watchMainProgram();
    void installArchives();
    void installNext();
    void installOne();
    QString verifyFailure(const QString &archivePath) const;

    TUpdateFolders m_folders;
    TRemoteInfo m_remote;
    QString m_localListPath;
    bool m_checking;
    bool m_confirmed;
    bool m_running = false;
    bool m_installing = false;
    bool m_cancelled = false;
    Phase m_phase = Phase::Idle;
    THttpDownload *m_http = nullptr;
    QStringList m_newFiles;
    int m_next = 0;
    std::unique_ptr<TArchiveVerifier> m_verifier;
    // Archives checked while they arrived, with what the file was then.
    struct Checked {
        bool valid = false;
        qint64 size = -1;
        QDateTime modified;
    };
    QHash<QString, Checked> m_checked;
    // The previous downloads being deleted while the new ones arrive.
    std::future<void> m_clearing;
    // Closing the main program: after the request, then after the post.
    bool m_posted = false;
    QElapsedTimer m_waiting;
    QStringList m_archives;
    int m_archive = 0;
};
