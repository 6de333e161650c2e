#include "WebCommon.h"

#include "AtomicFile.h"
#include "Dialogs.h"
#include "TMailDescription.h"
#include "TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QLibrary>
#include <windows.h>
#include <mapi.h>
#include <vector>
#endif

namespace {

// The trimming of the original platform: only characters up to 0x20, so that
// an ideographic space at the end of a line stays.
QString trimControls(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && line.at(end - 1).unicode() <= 0x20)
        --end;
    return line.mid(begin, end - begin);
}

bool isPlain(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QString JoinForUrl(const QStringList &lines)
{
    QString joined;
    for (const QString &line : lines)
        joined += trimControls(line);
    joined.replace(QLatin1Char(' '), QStringLiteral("%20"));
    return UrlEncode(joined);
}

QString UrlEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = TextCodec::encode(text);
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isPlain(c)) {
            encoded.append(c);
        } else if (c == ' ') {
            encoded.append('+');
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 0x0f]);
        }
    }
    return QString::fromLatin1(encoded);
}

QStringList MailCommand(const TMailDescription &mail)
{
    // Without --utf8 xdg-email converts from the locale's encoding and, in the
    // C locale, silently drops a Chinese subject and the attachments.
    QStringList command{QStringLiteral("xdg-email"), QStringLiteral("--utf8")};
    const QString subject = mail.Value(QStringLiteral("subject"));
    if (!subject.isEmpty())
        command << QStringLiteral("--subject") << subject;
    const QString body = mail.Value(QStringLiteral("body"));
    if (!body.isEmpty())
        command << QStringLiteral("--body") << body;
    for (const QString &file : mail.Attachments())
        command << QStringLiteral("--attach") << QDir::fromNativeSeparators(file);
    const QString to = mail.Value(QStringLiteral("to"));
    if (!to.isEmpty())
        command << to;
    return command;
}

#ifdef Q_OS_WIN

namespace {

using SendMail = ULONG(FAR PASCAL *)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG);

// Loaded on the first call and kept until the program ends.
SendMail mapiSendMail()
{
    static QLibrary library(QStringLiteral("MAPI32.DLL"));
    static SendMail function = reinterpret_cast<SendMail>(library.resolve("MAPISendMail"));
    return function;
}

} // namespace

int SendMapiMail(QWidget *parent, const TMailDescription &mail)
{
    const SendMail send = mapiSendMail();
    if (!send)
        return MAPI_E_FAILURE;
    // Simple MAPI speaks the system's code page, which is 936 here.
    const QByteArray to = TextCodec::encode(mail.Value(QStringLiteral("to")));
    const QByteArray address = QByteArrayLiteral("SMTP:") + to;
    const QByteArray subject = TextCodec::encode(mail.Value(QStringLiteral("subject")));
    const QByteArray body = TextCodec::encode(mail.Value(QStringLiteral("body")));
    const QStringList files = mail.Attachments();
    std::vector<QByteArray> paths;
    std::vector<QByteArray> names;
    for (const QString &file : files) {
        paths.push_back(TextCodec::encode(QDir::toNativeSeparators(file)));
        names.push_back(TextCodec::encode(QFileInfo(file).fileName()));
    }

    MapiRecipDesc recipient{};
    MapiMessage message{};
    if (!to.isEmpty()) {
        recipient.ulRecipClass = MAPI_TO;
        recipient.lpszName = const_cast<char *>(to.constData());
        recipient.lpszAddress = const_cast<char *>(address.constData());
        message.nRecipCount = 1;
        message.lpRecips = &recipient;
    }
    std::vector<MapiFileDesc> descriptors(files.size());
    for (size_t i = 0; i < descriptors.size(); ++i) {
        descriptors[i].nPosition = ULONG(-1);
        descriptors[i].lpszPathName = const_cast<char *>(paths[i].constData());
        descriptors[i].lpszFileName = const_cast<char *>(names[i].constData());
    }
    message.nFileCount = ULONG(descriptors.size());
    message.lpFiles = descriptors.empty() ? nullptr : descriptors.data();
    if (!subject.isEmpty())
        message.lpszSubject = const_cast<char *>(subject.constData());
    if (!body.isEmpty())
        message.lpszNoteText = const_cast<char *>(body.constData());

    const ULONG_PTR window = parent ? ULONG_PTR(parent->winId()) : 0;
    const FLAGS flags = MAPI_LOGON_UI | MAPI_NEW_SESSION | (window ? MAPI_DIALOG : 0);
    return int(send(0, window, &message, flags, 0));
}


// The system's call returns when the hand-off is done.
int PendingMailHandOffs()
{
    return 0;
}

#else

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

#endif
