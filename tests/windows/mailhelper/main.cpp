// Hands a prepared message to whatever MAPI32.DLL the system gives a program
// with none of its own beside it, and prints the result code.
#include "TMailDescription.h"
#include "WebCommon.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TMailDescription mail;
    mail.SetValue(QStringLiteral("to"), QStringLiteral("review@example.invalid"));
    mail.SetValue(QStringLiteral("Subject"), QStringLiteral("广告审查申请"));
    const QStringList files = app.arguments().mid(1);
    for (int i = 0; i < files.size(); ++i)
        mail.SetValue(QStringLiteral("attachment%1").arg(i), files.at(i));
    std::printf("result=%d\n", SendMapiMail(nullptr, mail));
    std::fflush(stdout);
    return 0;
}
