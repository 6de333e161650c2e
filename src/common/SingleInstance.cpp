/*
 * Names the lock file and builds or moves the instance that will hold it.
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

SingleInstance::SingleInstance(const QString &name)
    : m_name(name)
{
}

SingleInstance SingleInstance::atPath(const QString &lockPath)
{
    SingleInstance instance{QString()};
    instance.m_path = lockPath;
    return instance;
}

// The moved-from instance is left without m_held, so its destructor releases nothing and the lock
// lives on here.
SingleInstance::SingleInstance(SingleInstance &&other) noexcept
    : m_name(std::move(other.m_name))
    , m_path(std::move(other.m_path))
    , m_held(std::move(other.m_held))
{
}

QString SingleInstance::lockPath() const
{
    if (!m_path.isEmpty())
        return m_path;
    // Falls back to the temporary folder when the runtime folder is unknown or cannot be made.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return QDir(folder).filePath(m_name + QStringLiteral(".lock"));
}
