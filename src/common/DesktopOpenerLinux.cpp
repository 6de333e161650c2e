#include "DesktopOpener.h"

#include "ShellRun.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

// One answer of xdg-mime, "" when it gives none.
QString askXdgMime(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return QString();
    QProcess query;
    query.start(program, arguments);
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

namespace DesktopOpener {

bool hasDefaultProgram(const QString &path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        return true;
    const QString type = askXdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (type.isEmpty())
        return true;
    return !askXdgMime({QStringLiteral("query"), QStringLiteral("default"), type}).isEmpty();
}

bool openDirectly(const QString &absolutePath)
{
    // A platform plugin without desktop services (offscreen, minimal) or no
    // GUI application at all: the desktop's opener is started directly.
    return ShellRun::startProgram(QStringLiteral("xdg-open"), {absolutePath}, QString());
}

bool openCompiledHelp(const QString &absolutePath)
{
    Q_UNUSED(absolutePath);
    return false;
}

} // namespace DesktopOpener
