#pragma once
#include <QString>

class TDocManager;
class TFrmMain;
class TSubmission;

// The main window's three ways of handing in a data file (Web, e-mail,
// export), from the menu, the toolbar and the shortcuts on the active
// document, and from the data-file tree on the file chosen there. The work
// itself is the submission library's; this part chooses the data file.
class TSubmitCommands {
public:
    TSubmitCommands(TFrmMain &main, TDocManager &documents);

    void SendWebExecute();
    void SendEMailExecute();
    void SendExportExecute();

    // The tree's items: the file selected in the tree, as saved on disk, when
    // it is a file of a configured kind (by its own extension).
    void Web1Click(const QString &path);
    void EMail1Click(const QString &path);
    void N19Click(const QString &path);

private:
    using Send = void (TSubmission::*)(const QString &);
    // treeFile: the file the tree chose; empty for the active document.
    void Run(Send send, const QString &treeFile = QString());
    void RunOnTreeFile(const QString &path, Send send);
    // The data file of a command: the file the tree chose, else the active
    // document when it is saved. False when the command ends here.
    bool ChooseDataFile(const QString &treeFile, QString *dataFile) const;

    TFrmMain &m_main;
    TDocManager &m_documents;
};
