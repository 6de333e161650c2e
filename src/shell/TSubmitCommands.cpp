/*
 * Turns the submission commands into one call on a TSubmission. The commands for the active
 * document go straight to Run, the tree's commands first pass the checks of RunOnTreeFile, and
 * each hands over the TSubmission method to call. Run then settles the data file, asks the
 * document manager whether it may be handed off, and builds a context for that single call.
 */
#include "TSubmitCommands.h"

#include "DataFileKind.h"
#include "Dialogs.h"
#include "TDocManager.h"
#include "TDocument.h"
#include "TFrmMain.h"
#include "TSubmission.h"
#include "TSysLog.h"
#include "TSysPath.h"

#include <QFileInfo>

TSubmitCommands::TSubmitCommands(TFrmMain &main, TDocManager &documents)
    : m_main(main)
    , m_documents(documents)
{
}

void TSubmitCommands::SendWebExecute()
{
    Run(&TSubmission::SendWeb);
}

void TSubmitCommands::SendEMailExecute()
{
    Run(&TSubmission::SendEMail);
}

void TSubmitCommands::SendExportExecute()
{
    Run(&TSubmission::SendExport);
}

void TSubmitCommands::Web1Click(const QString &path)
{
    RunOnTreeFile(path, &TSubmission::SendWeb);
}

void TSubmitCommands::EMail1Click(const QString &path)
{
    RunOnTreeFile(path, &TSubmission::SendEMail);
}

void TSubmitCommands::N19Click(const QString &path)
{
    RunOnTreeFile(path, &TSubmission::SendExport);
}

void TSubmitCommands::RunOnTreeFile(const QString &path, Send send)
{
    const QFileInfo info(path);
    // The suffix is the part after the last dot, so "a.b.txt" is looked up as ".txt". Anything
    // else than an existing file of a known kind ends the command without a message.
    if (!info.isFile() || info.suffix().isEmpty()
        || DataFileKind::FindByExtension(m_main.Kinds(), QLatin1Char('.') + info.suffix()) < 0)
        return;
    Run(send, path);
}

bool TSubmitCommands::ChooseDataFile(const QString &treeFile, QString *dataFile) const
{
    // A tree file is taken as it is; the saved check below concerns only the active document.
    if (!treeFile.isEmpty()) {
        *dataFile = treeFile;
        return true;
    }
    const TDocument *document = m_documents.ActiveDocument();
    if (!document)
        return false;
    if (!document->Saved()) {
        Dialogs::message(QStringLiteral("请先保存数据文件！"));
        return false;
    }
    *dataFile = document->Path();
    return true;
}

void TSubmitCommands::Run(Send send, const QString &treeFile)
{
    QString dataFile;
    if (!ChooseDataFile(treeFile, &dataFile))
        return;
    if (!m_documents.MayHandOff(dataFile))
        return;
    TSubmitContext context;
    context.owner = &m_main;
    context.binPath = m_main.SysPath().BinPath;
    TSysLog &log = m_main.SysLog();
    // Holds the main window's log by reference, so the context must not outlive that window.
    context.writeLog = [&log](const QString &operation, const QString &object) { log.WriteLog(operation, object); };
    TSubmission submission(context);
    (submission.*send)(dataFile);
}
