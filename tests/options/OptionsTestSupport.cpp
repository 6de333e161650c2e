#include "OptionsTestSupport.h"

#include "ShellRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList messages(const DialogScript &script)
{
    QStringList texts;
    for (const Dialogs::Request &request : script.requests()) {
        if (request.kind == Dialogs::Kind::Message)
            texts << request.text;
    }
    return texts;
}

OpenedDocuments::OpenedDocuments()
{
    ShellRun::setDocumentOpener([this](const QString &path) {
        paths << path;
        return true;
    });
    ShellRun::setAssociationLookup(
        [this](const QString &path) { return !unassociated.contains(QFileInfo(path).suffix().toLower()); });
}

OpenedDocuments::~OpenedDocuments()
{
    ShellRun::setDocumentOpener({});
    ShellRun::setAssociationLookup({});
}

OptionsInstallation::OptionsInstallation()
{
    for (const char *folder : {"bin", "config", "help", "data", "update"})
        QDir().mkpath(root() + QLatin1String(folder));
    // The generated kinds from the staged tree; config.ini as shipped, since
    // the staged one keeps what a user of the build entered.
    for (const char *kind : {"dda", "dma"})
        copyTree(QStringLiteral(KELVO_STAGE_DIR "/config/") + QLatin1String(kind), config() + QLatin1String(kind));
    QFile::copy(QStringLiteral(KELVO_SOURCE_DIR "/install/config/config.ini"), configIni());
    QFile::setPermissions(configIni(), QFile::ReadOwner | QFile::WriteOwner);
    writeFile(executable(), QByteArray());
}
