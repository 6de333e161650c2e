#pragma once
#include <QString>
#include <functional>

class QWidget;

// What a submission command needs of the main window.
struct TSubmitContext {
    QWidget *owner = nullptr;
    QString binPath;   // the folder of send.ini and the viewer program
    // Records an entry of the operations log.
    std::function<void(const QString &operation, const QString &object)> writeLog;
};

// The three ways of handing in a saved data file: each makes the submission
// copy beside it, shows its dialog and deletes the copy on every way out.
// The data file itself is never changed or deleted.
class TSubmission {
public:
    explicit TSubmission(TSubmitContext context);

    // Web submission; any error on the way is reported as an incomplete
    // data file.
    void SendWeb(const QString &dataFile);
    // The mail hand-off and the export; errors go to the caller's guard.
    void SendEMail(const QString &dataFile);
    void SendExport(const QString &dataFile);

private:
    void Log(const QString &operation, const QString &copy) const;
    // Makes the copy, logs it with the operation, looks up the copy's picture
    // and has show fill and show the dialog; the copy goes however this ends,
    // unless show returns true (the copy is what was exported).
    void ShowWithCopy(const QString &dataFile, const QString &operation,
                      const std::function<bool(const QString &copy, const QString &picture)> &show);

    TSubmitContext m_context;
};
