#include "OptionsTestSupport.h"

#include "ShellRun.h"
#include "TextCodec.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>

SeamScript::SeamScript()
{
    Dialogs::setResponder([this](const Dialogs::Request &request, QDialog *modal) {
        m_requests.append(request);
        Dialogs::Reply reply;
        reply.answer = Dialogs::Answer::Ok;
        if (request.kind == Dialogs::Kind::Folder)
            reply.path = m_folders.isEmpty() ? QString() : m_folders.takeFirst();
        if (request.kind == Dialogs::Kind::Modal)
            reply.result = driveModal ? driveModal(modal) : QDialog::Rejected;
        return reply;
    });
}

SeamScript::~SeamScript()
{
    Dialogs::setResponder({});
}

QStringList SeamScript::messages() const
{
    QStringList texts;
    for (const Dialogs::Request &request : m_requests) {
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
}

OpenedDocuments::~OpenedDocuments()
{
    ShellRun::setDocumentOpener({});
}

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

} // namespace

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
    writeBytes(executable(), QByteArray());
}

void prepareOptionsTestEnvironment()
{
    static QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QStringLiteral("/runtime")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("KELVO_REGISTRY_FILE", QFile::encodeName(home.path() + QStringLiteral("/registry.ini")));
    qunsetenv("KELVO_DIALOG_RECORD");
    qunsetenv("KELVO_DIALOG_ANSWERS");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray cp936(const QString &text)
{
    return TextCodec::encode(text);
}
