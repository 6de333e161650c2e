/*
 * Carries out the three submission commands, each around a temporary copy of the data file and a
 * modal dialog. SendEMail and SendExport share ShowWithCopy and pass it a function that fills and
 * shows their dialog, while SendWeb has its own sequence. CopyRemover ties the copy's life to the
 * scope, so early returns and exceptions delete it too.
 */
#include "TSubmission.h"
#include "PlatformFiles.h"

#include "DataFile.h"
#include "KelvoError.h"
#include "Dialogs.h"
#include "TFrmExport.h"
#include "TFrmMail.h"
#include "TFrmWeb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Deletes the submission copy when the command ends, however it ends.
class CopyRemover {
public:
    explicit CopyRemover(QString copy) : m_copy(std::move(copy)) {}
    ~CopyRemover()
    {
        if (!m_copy.isEmpty())
            QFile::remove(m_copy);
    }
    // Two removers for one path would delete the file while the other still needs it.
    CopyRemover(const CopyRemover &) = delete;
    CopyRemover &operator=(const CopyRemover &) = delete;
    // With the path emptied, the destructor leaves the file alone.
    void Keep() { m_copy.clear(); }

private:
    QString m_copy;
};

void pictureMissing()
{
    Dialogs::message(QStringLiteral("图片文件尚未选择！"));
}

// The copy's path, or "" when none could be made.
QString makeCopy(const QString &dataFile)
{
    QString copy;
    try {
        copy = MakeSubmitCopy(dataFile);
    } catch (const KelvoError &e) {
        // The error is reported here, so callers just return on an empty path. A copy that turns
        // out not to be a file gives the same empty path without a message.
        Dialogs::message(e.message());
        return QString();
    }
    return !copy.isEmpty() && QFileInfo(copy).isFile() ? copy : QString();
}

} // namespace

TSubmission::TSubmission(TSubmitContext context)
    : m_context(std::move(context))
{
}

void TSubmission::Log(const QString &operation, const QString &copy) const
{
    // The log function is optional; without one nothing is recorded.
    if (m_context.writeLog)
        m_context.writeLog(operation, PlatformFiles::displayPath(QFileInfo(copy).absoluteFilePath()));
}

void TSubmission::SendWeb(const QString &dataFile)
{
    try {
        TFrmWeb dialog(m_context.binPath, dataFile, m_context.owner);
        // Looked up from the data file itself and before the copy is made, so a missing picture
        // leaves nothing to clean up. ShowWithCopy looks it up from the copy instead.
        const QString picture = GetPictureFile(dataFile);
        if (picture.isEmpty()) {
            pictureMissing();
            return;
        }
        const QString copy = makeCopy(dataFile);
        if (copy.isEmpty())
            return;
        const CopyRemover remover(copy);
        dialog.SetSubmitFile(copy);
        dialog.SetPictureFile(picture);
        dialog.ShowModal();
        // Logged once the dialog has closed, whatever was done in it; the other two commands log
        // before theirs opens.
        Log(QStringLiteral("Web提交"), copy);
    } catch (const std::exception &) {
        Dialogs::message(QStringLiteral("数据文件未保存，或者数据不完整！"));
    }
}

void TSubmission::ShowWithCopy(const QString &dataFile, const QString &operation,
                               const std::function<bool(const QString &, const QString &)> &show)
{
    const QString copy = makeCopy(dataFile);
    if (copy.isEmpty())
        return;
    // Must exist before the steps that can return early or throw, or the copy would stay behind.
    CopyRemover remover(copy);
    Log(operation, copy);
    const QString picture = GetPictureFile(copy);
    if (picture.isEmpty()) {
        pictureMissing();
        return;
    }
    if (show(copy, picture))
        remover.Keep();
}

void TSubmission::SendEMail(const QString &dataFile)
{
    TFrmMail dialog(m_context.binPath, m_context.owner);
    ShowWithCopy(dataFile, QStringLiteral("EMail提交"), [&dialog](const QString &copy, const QString &picture) {
        dialog.SetSubmitFile(copy);
        dialog.SetPictureFile(picture);
        dialog.ShowModal();
        // The copy is deleted as soon as the dialog has closed.
        return false;
    });
}

void TSubmission::SendExport(const QString &dataFile)
{
    TFrmExport dialog(m_context.owner);
    ShowWithCopy(dataFile, QStringLiteral("导出"), [&dialog](const QString &copy, const QString &picture) {
        dialog.SetSubmitFile(copy);
        dialog.SetPictureFile(picture);
        dialog.ShowModal();
        return dialog.KeepsSubmitFile();
    });
}
