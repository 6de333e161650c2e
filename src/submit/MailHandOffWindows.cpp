/*
 * Hands a mail to the system's mail program through Simple MAPI, whose one entry point is looked
 * up at run time. SendMapiMail encodes all texts first, points the MAPI structures into those
 * buffers and returns the code of the call unchanged.
 */
#include "WebCommon.h"

#include "TMailDescription.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

#include <windows.h>
#include <mapi.h>
#include <vector>

namespace {

using SendMail = ULONG(FAR PASCAL *)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG);

// Loaded on the first call and kept until the program ends.
SendMail mapiSendMail()
{
    static QLibrary library(QStringLiteral("MAPI32.DLL"));
    // A failed lookup is remembered as well: the null pointer comes back on every later call and
    // SendMapiMail reports failure.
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
    // These arrays own the bytes the descriptors point to, so they are filled completely before a
    // pointer is taken and must live until the send call returns.
    std::vector<QByteArray> paths;
    std::vector<QByteArray> names;
    for (const QString &file : files) {
        paths.push_back(TextCodec::encode(QDir::toNativeSeparators(file)));
        names.push_back(TextCodec::encode(QFileInfo(file).fileName()));
    }

    MapiRecipDesc recipient{};
    MapiMessage message{};
    // With no address the recipient count stays zero, rather than passing a recipient with a bare
    // "SMTP:".
    if (!to.isEmpty()) {
        recipient.ulRecipClass = MAPI_TO;
        recipient.lpszName = const_cast<char *>(to.constData());
        recipient.lpszAddress = const_cast<char *>(address.constData());
        message.nRecipCount = 1;
        message.lpRecips = &recipient;
    }
    std::vector<MapiFileDesc> descriptors(files.size());
    for (size_t i = 0; i < descriptors.size(); ++i) {
        // Minus one tells MAPI that the attachment has no set place in the message text.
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
    // The compose dialog is asked for only when there is a parent window to own it; the logon
    // prompt is allowed either way.
    const FLAGS flags = MAPI_LOGON_UI | MAPI_NEW_SESSION | (window ? MAPI_DIALOG : 0);
    return int(send(0, window, &message, flags, 0));
}

// The system's call returns when the hand-off is done.
int PendingMailHandOffs()
{
    return 0;
}
