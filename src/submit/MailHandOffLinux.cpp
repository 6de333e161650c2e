#include "WebCommon.h"

#include "AtomicFile.h"
#include "Dialogs.h"
#include "TMailDescription.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace {

// What the user is told when the mail program could not be reached: the mail
// system of other platforms shows its own message, xdg-email shows none.
void reportMailFailure(int exitCode)
{
    Dialogs::message(QStringLiteral("未能打开邮件程序创建新邮件（xdg-email 退出码 %1）。\r\n"
                                    "请确认已设置好您的 E-Mail 处理软件。")
                         .arg(exitCode));
}

constexpr int KeptDays = 7;

// The mail program reads the attachments when it likes, perhaps after the
// submission copy is gone: it is given copies of its own, in a folder per
// message under the user's cache, kept for a week.
TMailDescription withStagedAttachments(const TMailDescription &mail)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Kelvo/mail");
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList old = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : old) {
        if (folder.lastModified().daysTo(now) > KeptDays)
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
    QString folder;
    for (int n = 0; folder.isEmpty() && n < 1000; ++n) {
        const QString candidate = base + QLatin1Char('/') + now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
            + QLatin1Char('-') + QString::number(n);
        if (!QFileInfo::exists(candidate) && QDir().mkpath(candidate))
            folder = candidate;
    }
    TMailDescription staged = mail;
    if (folder.isEmpty())
        return staged;
    const QStringList files = mail.Attachments();
    for (int i = 0; i < files.size(); ++i) {
        QString name = QFileInfo(files.at(i)).fileName();
        if (QFileInfo::exists(folder + QLatin1Char('/') + name))
            name = QString::number(i) + QLatin1Char('-') + name;
        const QString target = folder + QLatin1Char('/') + name;
        if (AtomicFile::tryCopy(files.at(i), target))
            staged.SetValue(QStringLiteral("attachment") + QString::number(i), target);
    }
    return staged;
}

} // namespace

namespace {
int s_pendingMail = 0;
}

int PendingMailHandOffs()
{
    return s_pendingMail;
}

int SendMapiMail(QWidget *, const TMailDescription &mail)
{
    QStringList command = MailCommand(withStagedAttachments(mail));
    const QString program = QStandardPaths::findExecutable(command.takeFirst());
    constexpr int MapiFailure = 2;
    if (program.isEmpty()) {
        reportMailFailure(127);
        return MapiFailure;
    }
    // xdg-email may wait as long as the mail program runs, so it is not
    // waited for; it belongs to no window, so that neither closing the dialog
    // nor ending Kelvo ends the user's compose window.
    auto *process = new QProcess;
    process->setWorkingDirectory(QDir::homePath());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process](int exitCode, QProcess::ExitStatus status) {
        --s_pendingMail;
        if (status != QProcess::NormalExit || exitCode != 0)
            reportMailFailure(exitCode);
        process->deleteLater();
    });
    process->start(program, command);
    if (!process->waitForStarted()) {
        delete process;
        reportMailFailure(127);
        return MapiFailure;
    }
    ++s_pendingMail;
    return 0;
}
