/*
 * Builds the on-disk pieces a test starts from: a folder tree filled from the install fixture,
 * then data files and a shell-script printer written into that tree.
 */
#include "DocsTestSupport.h"

#include <QFile>

std::unique_ptr<InstallationTree> docsInstallation()
{
    auto tree = std::make_unique<InstallationTree>(InstallationTree::Folders);
    tree->copyIn(fixture(QStringLiteral("install")));
    return tree;
}

QString writeDataFile(const InstallationTree &tree, const QString &name, const QString &advName,
                      const QString &picture)
{
    const QString path = tree.data() + name;
    // The two-argument arg() fills both places in one pass, so a "%2" inside advName stays
    // literal.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Session><AdvInfo>"
                                       "<AdvName>%1</AdvName><AdvPic>%2</AdvPic></AdvInfo>"
                                       "<CheckDigit>x</CheckDigit></Session>")
                            .arg(advName, picture);
    writeGbk(path, xml);
    return path;
}

void installFakePrinter(const InstallationTree &tree)
{
    const QString path = tree.program(QStringLiteral("KelvoPrt"));
    // Arguments "a" and "b" give four lines: folder, 2, a, b. Renaming the finished file means a
    // waiting test never sees a half-written launch.txt.
    writeFile(path, "#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > launch.tmp\n"
                    "mv launch.tmp launch.txt\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}
