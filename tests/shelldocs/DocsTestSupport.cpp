#include "DocsTestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TestInstallation::TestInstallation()
{
    copyTree(QStringLiteral(KELVO_FIXTURES "/install"), root());
    for (const char *folder : {"bin", "config", "help", "data", "update"})
        QDir().mkpath(root() + QLatin1String(folder));
    writeFile(executable(), QByteArray());
}

QString TestInstallation::root() const
{
    return m_dir.path() + QStringLiteral("/kelvo/");
}

QString TestInstallation::writeDataFile(const QString &name, const QString &advName,
                                        const QString &picture) const
{
    const QString path = data() + name;
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Session><AdvInfo>"
                                       "<AdvName>%1</AdvName><AdvPic>%2</AdvPic></AdvInfo>"
                                       "<CheckDigit>x</CheckDigit></Session>")
                            .arg(advName, picture);
    writeFile(path, gbk(xml));
    return path;
}

void TestInstallation::installFakePrinter() const
{
    const QString path = bin() + QStringLiteral("KelvoPrt");
    writeFile(path, "#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > launch.tmp\n"
                    "mv launch.tmp launch.txt\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}
