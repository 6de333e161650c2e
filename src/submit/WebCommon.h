#pragma once
#include <QString>
#include <QStringList>

class QWidget;
class TMailDescription;

// The encoding of uploaded data and the hand-off of a prepared message to the
// user's mail program.

// Trims each line (characters up to 0x20 at both ends), joins the lines
// without separators, turns every space into "%20" and encodes the result
// with UrlEncode, so that a space inside a line travels as %2520.
QString JoinForUrl(const QStringList &lines);
// Byte by byte over the text's GB2312 bytes: letters and digits stay, a space
// becomes "+", every other byte "%" and two upper-case hexadecimal digits.
QString UrlEncode(const QString &text);

// Opens the user's mail program with the message (recipient, subject, text,
// attachments) for the user to send or discard there. Returns the mail
// system's result code: 0 when the message was handed over. On Windows
// through Simple MAPI; elsewhere through xdg-email, which is started and not
// waited for: when it ends without success the user is told.
int SendMapiMail(QWidget *parent, const TMailDescription &mail);
// The hand-offs whose mail program start has not ended yet (0 where the
// system's call returns only when it is done).
int PendingMailHandOffs();
// The program and arguments of the hand-off through xdg-email.
QStringList MailCommand(const TMailDescription &mail);
