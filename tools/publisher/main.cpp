/*
 * Command line front end of UpdatePublisher. run picks the step by the first word and the exact
 * number of arguments, calls it and prints its result on stdout. Anything that matches no command
 * prints the usage on stderr and gives 2. Failures arrive in main as KelvoError and give 1.
 */
#include "KelvoError.h"
#include "UpdatePublisher.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

const char *const Usage =
    "usage:\n"
    "  kelvo-publish keygen SECRET-KEY PUBLIC-KEY\n"
    "      make a key pair; the public key ships as kelvo/update/update.pub\n"
    "  kelvo-publish pack ARCHIVE.zip FILE-LIST\n"
    "      FILE-LIST lines: file=destination below the installation root (e.g. bin/Kelvo)\n"
    "  kelvo-publish sign SECRET-KEY ARCHIVE.zip\n"
    "      write ARCHIVE.zip.sig\n"
    "  kelvo-publish verify PUBLIC-KEY ARCHIVE.zip\n"
    "  kelvo-publish publish SECRET-KEY ARCHIVE.zip SERVER-FOLDER [LIST-NAME]\n"
    "      sign, copy archive and signature into the server's folder and append the\n"
    "      archive to its list (LIST-NAME, default RemoteList.ini)\n";

void say(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

int run(const QStringList &args)
{
    // value(0) gives an empty string when there are no arguments, so a bare call falls through to
    // the usage.
    const QString command = args.value(0);
    if (command == QLatin1String("keygen") && args.size() == 3) {
        UpdatePublisher::MakeKeys(args.at(1), args.at(2));
        say(QStringLiteral("secret key: %1\npublic key: %2").arg(args.at(1), args.at(2)));
        return 0;
    }
    if (command == QLatin1String("pack") && args.size() == 3) {
        for (const QString &line : UpdatePublisher::Pack(args.at(1), args.at(2)))
            say(line);
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 3) {
        say(UpdatePublisher::Sign(args.at(1), args.at(2)));
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 3) {
        const bool valid = UpdatePublisher::Verify(args.at(1), args.at(2));
        say(valid ? QStringLiteral("valid") : QStringLiteral("INVALID"));
        // An invalid signature gives 1, the same code as an error; the word on stdout tells the
        // two apart.
        return valid ? 0 : 1;
    }
    if (command == QLatin1String("publish") && (args.size() == 4 || args.size() == 5)) {
        // With four arguments index 4 does not exist, and value() then returns the default name.
        UpdatePublisher::Publish(args.at(1), args.at(2), args.at(3),
                                 args.value(4, QStringLiteral("RemoteList.ini")));
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        // The first argument is the program's own name and is dropped, so run finds the command at
        // index 0.
        return run(app.arguments().mid(1));
    } catch (const KelvoError &e) {
        std::fprintf(stderr, "kelvo-publish: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
